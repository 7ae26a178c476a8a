#pragma once

#include <cstdint>
#include <span>

namespace duet {

// Whether a binary property list ("bplist00") holds a string with a NUL character in it.
// libplist aborts the process (an assertion) when it hands out a dictionary key like that,
// so such lists are refused before it parses them. Data that is not a well-formed binary
// list gives false: the parser itself refuses it.
bool binaryPlistHasNulInString(std::span<const uint8_t> bytes);

} // namespace duet
