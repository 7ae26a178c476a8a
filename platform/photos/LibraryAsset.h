#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace duet {

enum class LibraryMediaType { Image = 1, Video = 2 };

// "image" or "video".
std::string_view mediaTypeName(LibraryMediaType type);

// One photo or video of the library as the index knows it. Sizes are upright pixels: the
// EXIF orientation or the video's preferred transform is already applied.
struct LibraryAsset {
    // Made when the file is first indexed and kept while the file stays at its path.
    std::string localIdentifier;
    LibraryMediaType mediaType = LibraryMediaType::Image;
    // Seconds since 1970-01-01 UTC: EXIF DateTimeOriginal, else the movie's creation time,
    // else the file's modification time.
    double creationDate = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double duration = 0; // seconds; 0 for images
    std::filesystem::path filePath;
    // What the file looked like when it was read, so a rescan can tell it has not changed.
    int64_t modificationTime = 0; // nanoseconds of the file clock
    int64_t fileSize = 0;

    bool operator==(const LibraryAsset&) const = default;
};

} // namespace duet
