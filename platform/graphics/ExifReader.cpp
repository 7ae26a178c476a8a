/*
 * Finds the orientation a camera recorded in a JPEG. orientationOfJpeg picks the Exif segment and
 * strips its identifier, the constructor settles the byte order, and shortTag then walks the first
 * directory through the bounds-checked read16 and read32. A failed read travels up as an empty
 * optional and ends as Up.
 */
#include "platform/graphics/ExifReader.h"

#include "platform/graphics/JpegSegment.h"

#include <algorithm>
#include <array>

namespace duet {

namespace {

constexpr uint8_t kApp1 = 0xE1;
constexpr uint16_t kTiffMagic = 42;
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;
constexpr size_t kEntrySize = 12;
// Some writers end the identifier with 0xFF instead of a second NUL, so only the
// first five bytes and the padding byte's presence are checked.
constexpr std::array<uint8_t, 5> kExifIdentifier = {'E', 'x', 'i', 'f', 0};
constexpr size_t kExifHeaderSize = 6;

bool isExifBlock(std::span<const uint8_t> payload) {
    return payload.size() >= kExifHeaderSize &&
           std::equal(kExifIdentifier.begin(), kExifIdentifier.end(), payload.begin());
}

} // namespace

ExifReader::ExifReader(std::span<const uint8_t> tiff) : tiff_(tiff) {
    // The TIFF header takes 8 bytes: byte order, magic number and the offset of the first
    // directory.
    if (tiff_.size() < 8) return;
    if (tiff_[0] == 'M' && tiff_[1] == 'M')
        bigEndian_ = true;
    else if (tiff_[0] != 'I' || tiff_[1] != 'I')
        return;
    // Must come after bigEndian_ is set, because read16 depends on it.
    valid_ = read16(2) == kTiffMagic;
}

std::optional<uint16_t> ExifReader::read16(size_t offset) const {
    // Testing the offset first keeps the unsigned subtraction from wrapping. In an 8-byte block
    // offset 6 can be read, offset 7 cannot.
    if (offset > tiff_.size() || tiff_.size() - offset < 2) return std::nullopt;
    uint16_t a = tiff_[offset], b = tiff_[offset + 1];
    return uint16_t(bigEndian_ ? (a << 8 | b) : (b << 8 | a));
}

std::optional<uint32_t> ExifReader::read32(size_t offset) const {
    auto first = read16(offset), second = read16(offset + 2);
    if (!first || !second) return std::nullopt;
    // The halves swap with the byte order too: little-endian 08 00 00 00 reads as 8 then 0, and
    // the second is the high half.
    return bigEndian_ ? uint32_t(*first) << 16 | *second : uint32_t(*second) << 16 | *first;
}

std::optional<uint16_t> ExifReader::shortTag(uint16_t tag) const {
    if (!valid_) return std::nullopt;
    auto directory = read32(4);
    if (!directory) return std::nullopt;
    auto count = read16(*directory);
    if (!count) return std::nullopt;
    size_t first = size_t(*directory) + 2;
    // A count larger than the block allows is garbage; only entries inside are read.
    size_t available = (tiff_.size() - std::min(first, tiff_.size())) / kEntrySize;
    // With a 40-byte block and the directory at 8, entries start at 10 and (40 - 10) / 12 leaves
    // room for 2, whatever the count says.
    size_t entries = std::min<size_t>(*count, available);
    for (size_t i = 0; i < entries; ++i) {
        size_t entry = first + i * kEntrySize;
        if (read16(entry) != tag) continue;
        // An entry holds the tag at 0, type at 2, count at 4 and value at 8. The first entry with
        // the tag decides: if its type or count is wrong, later duplicates are not tried.
        if (read16(entry + 2) != kTypeShort || read32(entry + 4).value_or(0) < 1)
            return std::nullopt;
        return read16(entry + 8);
    }
    return std::nullopt;
}

ImageOrientation ExifReader::orientation() const {
    uint16_t value = shortTag(kOrientationTag).value_or(1);
    if (value < 1 || value > 8) return ImageOrientation::Up;
    return ImageOrientation(value);
}

ImageOrientation ExifReader::orientationOfJpeg(std::span<const uint8_t> jpeg) {
    // APP1 also carries other metadata, such as XMP, so the identifier is checked as well as the
    // marker.
    for (const JpegSegment& segment : jpegHeaderSegments(jpeg))
        if (segment.marker == kApp1 && isExifBlock(segment.payload))
            return ExifReader(segment.payload.subspan(kExifHeaderSize)).orientation();
    return ImageOrientation::Up;
}

} // namespace duet
