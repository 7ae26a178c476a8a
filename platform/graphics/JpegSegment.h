#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace duet {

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

} // namespace duet
