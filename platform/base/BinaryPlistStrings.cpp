#include "platform/base/BinaryPlistStrings.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace duet {

namespace {

constexpr size_t headerSize = 8, trailerSize = 32;

// A big-endian unsigned number of `size` bytes at `at`; nothing past the end.
std::optional<uint64_t> bigEndian(std::span<const uint8_t> bytes, uint64_t at, unsigned size) {
    if (size == 0 || size > 8 || at > bytes.size() || bytes.size() - at < size) return std::nullopt;
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = value << 8 | bytes[size_t(at) + i];
    return value;
}

// The length of the string object whose marker is at `at`, and where its characters start.
struct StringExtent {
    uint64_t length, start;
};

std::optional<StringExtent> stringExtent(std::span<const uint8_t> bytes, uint64_t at) {
    uint64_t length = bytes[size_t(at)] & 0x0F, start = at + 1;
    if (length != 0x0F) return StringExtent{length, start};
    // A longer length follows as an integer object: marker 0x1N, then 2^N bytes.
    if (start >= bytes.size() || (bytes[size_t(start)] & 0xF0) != 0x10) return std::nullopt;
    unsigned size = 1u << (bytes[size_t(start)] & 0x0F);
    auto value = bigEndian(bytes, start + 1, size);
    if (!value) return std::nullopt;
    return StringExtent{*value, start + 1 + size};
}

// Whether the ASCII (0x5_) or UTF-16 (0x6_) string object at `at` holds a NUL.
bool stringHoldsNul(std::span<const uint8_t> bytes, uint64_t at) {
    uint8_t kind = bytes[size_t(at)] >> 4;
    if (kind != 0x5 && kind != 0x6) return false;
    auto extent = stringExtent(bytes, at);
    if (!extent) return false;
    uint64_t unit = kind == 0x5 ? 1 : 2;
    if (extent->start > bytes.size() || extent->length > (bytes.size() - extent->start) / unit)
        return false;
    const uint8_t* chars = bytes.data() + extent->start;
    for (uint64_t i = 0; i < extent->length; ++i)
        if (unit == 1 ? chars[i] == 0 : chars[2 * i] == 0 && chars[2 * i + 1] == 0) return true;
    return false;
}

} // namespace

bool binaryPlistHasNulInString(std::span<const uint8_t> bytes) {
    if (bytes.size() < headerSize + trailerSize || std::memcmp(bytes.data(), "bplist00", 8) != 0)
        return false;
    const uint64_t trailer = bytes.size() - trailerSize;
    unsigned offsetSize = bytes[size_t(trailer) + 6];
    auto objects = bigEndian(bytes, trailer + 8, 8);
    auto table = bigEndian(bytes, trailer + 24, 8);
    if (!objects || !table || offsetSize == 0 || offsetSize > 8) return false;
    // Every object's offset comes from the table; the table must fit before the trailer.
    if (*table > trailer || *objects > (trailer - *table) / offsetSize) return false;
    for (uint64_t i = 0; i < *objects; ++i) {
        auto offset = bigEndian(bytes, *table + i * offsetSize, offsetSize);
        // libplist takes any offset inside the data, even one within the header.
        if (offset && *offset < bytes.size() && stringHoldsNul(bytes, *offset)) return true;
    }
    return false;
}

} // namespace duet
