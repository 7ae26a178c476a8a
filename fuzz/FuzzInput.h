#pragma once

// What the fuzz targets share: the input as a file, for readers that take a path.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>

namespace duet::fuzz {

// A file holding the input, named with the given extension (readers pick their parser by
// it), in a folder of this process's own; rewritten for every input.
inline std::filesystem::path inputFile(std::span<const uint8_t> bytes,
                                       const std::string& extension) {
    static const std::filesystem::path folder = [] {
        auto dir =
            std::filesystem::temp_directory_path() / ("duet-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    auto path = folder / ("input" + extension);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

} // namespace duet::fuzz
