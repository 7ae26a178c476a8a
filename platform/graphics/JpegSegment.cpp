#include "platform/graphics/JpegSegment.h"

namespace duet {

namespace {

constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;

// Markers that stand alone, without a length field.
bool isStandalone(uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

std::vector<JpegSegment> jpegHeaderSegments(std::span<const uint8_t> jpeg) {
    std::vector<JpegSegment> segments;
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return segments;
    size_t pos = 2;
    while (pos < jpeg.size()) {
        // Stray bytes between segments are skipped, as libjpeg does (with a warning).
        if (jpeg[pos] != 0xFF) {
            ++pos;
            continue;
        }
        // Any number of 0xFF fill bytes may precede a marker.
        while (pos < jpeg.size() && jpeg[pos] == 0xFF)
            ++pos;
        if (pos >= jpeg.size()) break;
        uint8_t marker = jpeg[pos++];
        if (marker == kEndOfImage) break;
        if (isStandalone(marker)) continue;
        if (jpeg.size() - pos < 2) break;
        size_t length = size_t(jpeg[pos]) << 8 | jpeg[pos + 1];
        if (length < 2 || length > jpeg.size() - pos) break;
        segments.push_back({marker, jpeg.subspan(pos + 2, length - 2)});
        if (marker == kStartOfScan) break;
        pos += length;
    }
    return segments;
}

} // namespace duet
