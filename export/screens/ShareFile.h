#pragma once

#include <filesystem>

namespace duet {

class ViewController;

// The share sheet for one file, presented from `from` on the next main-queue turn (also
// when called on the main queue), animated.
void shareFile(const std::filesystem::path& file, ViewController& from);

} // namespace duet
