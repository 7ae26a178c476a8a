#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace duet {

// What the library reads from and writes into a picture's Exif block.
struct ExifFields {
    // DateTimeOriginal in seconds since 1970. Exif stores no time zone with it; the
    // library reads it as UTC so that the order of a library does not depend on where it
    // is opened.
    std::optional<double> dateTimeOriginal;
    ImageOrientation orientation = ImageOrientation::Up;
};

// Exif through libexif: the fields of a JPEG's APP1 segment or of a TIFF file's first
// directory, and a new APP1 segment for a JPEG we write ourselves.
class ExifBlock {
public:
    // Missing or damaged Exif data reads as no date and orientation Up.
    static ExifFields readFromJpeg(std::span<const uint8_t> jpeg);
    static ExifFields readFromTiff(std::span<const uint8_t> tiff);
    // The JPEG with an Exif APP1 segment holding the fields, placed after SOI and any
    // JFIF APP0. Errors (domain "PhotoLibrary") when the bytes do not start like a JPEG.
    static Result<std::vector<uint8_t>> insertIntoJpeg(std::span<const uint8_t> jpeg,
                                                       const ExifFields& fields);

    // "YYYY:MM:DD HH:MM:SS" (Exif's form) and back, in UTC.
    static std::optional<double> parseDate(std::string_view text);
    static std::string formatDate(double seconds);
};

} // namespace duet
