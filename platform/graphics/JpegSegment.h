#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace duet {

// The name the JPEG readers and writers give in their errors.
inline constexpr std::string_view kJpegFormat = "JPEG";

// The start-of-scan marker's second byte: the compressed data follows its segment.
inline constexpr uint8_t kStartOfScan = 0xDA;

// One marker segment of a JPEG header: the marker's second byte (0xE1 for APP1) and the
// bytes that follow its length field.
struct JpegSegment {
    uint8_t marker = 0;
    std::span<const uint8_t> payload;
};

// The segments up to and including the first start-of-scan (0xDA, whose payload is the
// scan header; the compressed data follows it), in file order. Stops quietly at the first
// damaged or truncated one: callers only look for optional metadata there.
std::vector<JpegSegment> jpegHeaderSegments(std::span<const uint8_t> jpeg);

// The colour profile of the APP2 "ICC_PROFILE" segments, put together in their numbered
// order; empty without one, or when a part is missing.
std::vector<uint8_t> jpegIccProfile(std::span<const uint8_t> jpeg);

// The Exif block of the APP1 "Exif" segment, without its six-byte tag: a TIFF structure.
std::vector<uint8_t> jpegExifBlock(std::span<const uint8_t> jpeg);

// A segment to add: its marker and payload (at most 65533 bytes).
struct NewJpegSegment {
    uint8_t marker = 0;
    std::vector<uint8_t> payload;
};
// The APP2 segments that carry `profile`.
std::vector<NewJpegSegment> iccProfileSegments(std::span<const uint8_t> profile);
// The file with the segments inserted after its start-of-image marker and a JFIF APP0
// segment there, which must stay first; the bytes as they are when they are not a JPEG.
// Made in one pass into a buffer of the final size: a camera-sized JPEG is megabytes.
std::vector<uint8_t> withJpegSegments(std::span<const uint8_t> jpeg,
                                      const std::vector<NewJpegSegment>& segments);

} // namespace duet
