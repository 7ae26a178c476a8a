#pragma once

#include <string>

namespace duet {

// A new local identifier: a random (version 4) UUID in upper-case hex, e.g.
// "3F2504E0-4F89-41D3-9A0C-0305E82C3301". It also names the asset's file in the library
// folder, so it holds nothing but hex digits and dashes.
std::string makeLocalIdentifier();

} // namespace duet
