#pragma once

#include "platform/base/Error.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace duet {

// The app's folders. The home is $DUET_HOME, else $XDG_DATA_HOME/duet, else
// ~/.local/share/duet. Each call creates the folder when it is missing.
class Files {
public:
    static std::filesystem::path home();
    static std::filesystem::path documents(); // home/Documents
    static std::filesystem::path temp();      // home/tmp
};

// Reads a whole file. Errors use the domain "File".
Result<std::vector<uint8_t>> readFile(const std::filesystem::path& path);

// Writes through a temporary file in the same folder and renames it over the target, so
// a failed write leaves the previous file as it was.
Status writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
Status writeFileAtomically(const std::filesystem::path& path, const std::string& text);

} // namespace duet
