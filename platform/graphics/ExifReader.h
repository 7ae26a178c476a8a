#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace duet {

// Reads tags from the first image directory of an Exif block. Exif data comes from
// cameras and editors of every quality, so each offset is checked against the block
// before it is followed; damage reads as "tag absent".
class ExifReader {
public:
    // tiff: the Exif block after its "Exif\0\0" identifier, from the byte-order mark on.
    explicit ExifReader(std::span<const uint8_t> tiff);

    bool isValid() const { return valid_; }
    // The value of a SHORT entry in the first directory.
    std::optional<uint16_t> shortTag(uint16_t tag) const;
    // The Orientation tag (0x0112); Up when it is missing or out of range.
    ImageOrientation orientation() const;

    // The orientation recorded in the first Exif APP1 segment of a JPEG; Up without one.
    static ImageOrientation orientationOfJpeg(std::span<const uint8_t> jpeg);

private:
    std::optional<uint16_t> read16(size_t offset) const;
    std::optional<uint32_t> read32(size_t offset) const;

    std::span<const uint8_t> tiff_;
    bool bigEndian_ = false;
    bool valid_ = false;
};

} // namespace duet
