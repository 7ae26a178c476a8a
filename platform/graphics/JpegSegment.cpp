#include "platform/graphics/JpegSegment.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace duet {

namespace {

constexpr uint8_t kApp0 = 0xE0, kApp2 = 0xE2;
constexpr char kIccTag[] = "ICC_PROFILE"; // and its terminating zero: 12 bytes
constexpr size_t kIccHeader = 14;         // the tag, the part's number and the count
constexpr size_t kMaxSegmentPayload = 65533;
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

std::vector<uint8_t> jpegIccProfile(std::span<const uint8_t> jpeg) {
    std::map<int, std::span<const uint8_t>> parts;
    int count = 0;
    for (const JpegSegment& segment : jpegHeaderSegments(jpeg)) {
        if (segment.marker != kApp2 || segment.payload.size() < kIccHeader ||
            std::memcmp(segment.payload.data(), kIccTag, 12) != 0)
            continue;
        count = segment.payload[13];
        parts[segment.payload[12]] = segment.payload.subspan(kIccHeader);
    }
    std::vector<uint8_t> profile;
    if (count == 0 || int(parts.size()) != count) return profile;
    for (int part = 1; part <= count; ++part) {
        auto found = parts.find(part);
        if (found == parts.end()) return {};
        profile.insert(profile.end(), found->second.begin(), found->second.end());
    }
    return profile;
}

std::vector<uint8_t> jpegExifBlock(std::span<const uint8_t> jpeg) {
    for (const JpegSegment& segment : jpegHeaderSegments(jpeg))
        if (segment.marker == 0xE1 && segment.payload.size() > 6 &&
            std::memcmp(segment.payload.data(), "Exif\0\0", 6) == 0)
            return {segment.payload.begin() + 6, segment.payload.end()};
    return {};
}

std::vector<NewJpegSegment> iccProfileSegments(std::span<const uint8_t> profile) {
    constexpr size_t room = kMaxSegmentPayload - kIccHeader;
    const size_t count = (profile.size() + room - 1) / room;
    std::vector<NewJpegSegment> segments;
    if (count == 0 || count > 255) return segments;
    for (size_t part = 0; part < count; ++part) {
        NewJpegSegment segment{kApp2, std::vector<uint8_t>(kIccTag, kIccTag + 12)};
        segment.payload.push_back(uint8_t(part + 1));
        segment.payload.push_back(uint8_t(count));
        auto from = profile.begin() + long(part * room);
        segment.payload.insert(segment.payload.end(), from,
                               from + long(std::min(room, profile.size() - part * room)));
        segments.push_back(std::move(segment));
    }
    return segments;
}

std::vector<uint8_t> withJpegSegments(std::span<const uint8_t> jpeg,
                                      const std::vector<NewJpegSegment>& segments) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return {jpeg.begin(), jpeg.end()};
    size_t at = 2;
    if (jpeg[2] == 0xFF && jpeg[3] == kApp0 && jpeg.size() >= 6)
        at = std::min(jpeg.size(), 4 + (size_t(jpeg[4]) << 8 | jpeg[5]));
    size_t total = jpeg.size();
    for (const NewJpegSegment& segment : segments)
        if (segment.payload.size() <= kMaxSegmentPayload) total += 4 + segment.payload.size();
    std::vector<uint8_t> out;
    out.reserve(total);
    out.insert(out.end(), jpeg.begin(), jpeg.begin() + long(at));
    for (const NewJpegSegment& segment : segments) {
        if (segment.payload.size() > kMaxSegmentPayload) continue;
        const size_t length = segment.payload.size() + 2;
        out.insert(out.end(), {0xFF, segment.marker, uint8_t(length >> 8), uint8_t(length)});
        out.insert(out.end(), segment.payload.begin(), segment.payload.end());
    }
    out.insert(out.end(), jpeg.begin() + long(at), jpeg.end());
    return out;
}

} // namespace duet
