#include "platform/graphics/ExifDirectories.h"

#include <algorithm>

namespace duet {

namespace {

using Entry = ExifDirectories::Entry;

constexpr uint16_t kExifPointer = 0x8769;
constexpr uint16_t kGpsPointer = 0x8825;
constexpr uint16_t kInteropPointer = 0xA005;
constexpr uint16_t kSubDirectories = 0x014A;
constexpr size_t kDirectoryEntrySize = 12;

// Bytes per value of each TIFF field type (1 BYTE ... 13 IFD); 0 for a type TIFF lacks.
size_t fieldTypeSize(uint16_t type) {
    static constexpr uint8_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < std::size(kSizes) ? kSizes[type] : 0;
}

bool isDirectoryPointer(uint16_t tag) {
    return tag == kExifPointer || tag == kGpsPointer || tag == kInteropPointer ||
           tag == kSubDirectories;
}

uint32_t littleEndian16(std::span<const uint8_t> bytes, size_t at) {
    return at + 2 <= bytes.size() ? uint32_t(bytes[at] | bytes[at + 1] << 8) : 0;
}

uint32_t littleEndian32(std::span<const uint8_t> bytes, size_t at) {
    return littleEndian16(bytes, at) | littleEndian16(bytes, at + 2) << 16;
}

void appendLittleEndian16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value)), out.push_back(uint8_t(value >> 8));
}

void appendLittleEndian32(std::vector<uint8_t>& out, uint32_t value) {
    appendLittleEndian16(out, value & 0xFFFF), appendLittleEndian16(out, value >> 16);
}

// Where a pointer entry leads; 0 without one.
uint32_t pointedDirectory(const std::vector<Entry>& entries, uint16_t pointer) {
    for (const Entry& entry : entries)
        if (entry.tag == pointer && entry.value.size() == 4) return littleEndian32(entry.value, 0);
    return 0;
}

// The entries of the directory at `offset`, pointers included; none for offset 0.
std::vector<Entry> readDirectory(std::span<const uint8_t> block, uint32_t offset) {
    std::vector<Entry> entries;
    if (offset < 8 || offset >= block.size()) return entries;
    const size_t count = littleEndian16(block, offset);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = offset + 2 + i * kDirectoryEntrySize;
        if (at + kDirectoryEntrySize > block.size()) break;
        Entry entry{uint16_t(littleEndian16(block, at)),
                    uint16_t(littleEndian16(block, at + 2)),
                    littleEndian32(block, at + 4),
                    {}};
        const uint64_t size = uint64_t(fieldTypeSize(entry.type)) * entry.count;
        const uint64_t valueAt = size <= 4 ? at + 8 : littleEndian32(block, at + 8);
        if (size == 0 || valueAt + size > block.size()) continue;
        entry.value.assign(block.begin() + long(valueAt), block.begin() + long(valueAt + size));
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

ExifDirectories::ExifDirectories(std::span<const uint8_t> block) {
    if (block.size() < 8 || block[0] != 'I' || block[1] != 'I' || littleEndian16(block, 2) != 42)
        return;
    image_ = readDirectory(block, littleEndian32(block, 4));
    exif_ = readDirectory(block, pointedDirectory(image_, kExifPointer));
    gps_ = readDirectory(block, pointedDirectory(image_, kGpsPointer));
    // A pointer to another directory means nothing once its entry is in another file.
    for (auto* entries : {&image_, &exif_, &gps_})
        std::erase_if(*entries, [](const Entry& entry) { return isDirectoryPointer(entry.tag); });
}

std::vector<uint8_t> ExifDirectories::stored(const std::vector<Entry>& entries, uint32_t offset) {
    std::vector<uint8_t> table, values;
    appendLittleEndian16(table, uint32_t(entries.size()));
    const uint32_t valuesAt = offset + 2 + uint32_t(entries.size() * kDirectoryEntrySize) + 4;
    for (const Entry& entry : entries) {
        appendLittleEndian16(table, entry.tag), appendLittleEndian16(table, entry.type),
            appendLittleEndian32(table, entry.count);
        if (entry.value.size() <= 4) {
            table.insert(table.end(), entry.value.begin(), entry.value.end());
            table.resize(table.size() + 4 - entry.value.size());
            continue;
        }
        appendLittleEndian32(table, valuesAt + uint32_t(values.size()));
        values.insert(values.end(), entry.value.begin(), entry.value.end());
        // Values start on a word boundary, as TIFF asks.
        if (values.size() % 2) values.push_back(0);
    }
    appendLittleEndian32(table, 0);
    table.insert(table.end(), values.begin(), values.end());
    return table;
}

void ExifDirectories::markPointersAsLong(std::span<uint8_t> tiff) {
    constexpr uint16_t kLong = 4, kIfd = 13;
    const uint32_t first = littleEndian32(tiff, 4);
    const size_t count = littleEndian16(tiff, first);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = first + 2 + i * kDirectoryEntrySize;
        if (at + kDirectoryEntrySize > tiff.size()) break;
        const uint32_t tag = littleEndian16(tiff, at);
        if ((tag == kExifPointer || tag == kGpsPointer) && littleEndian16(tiff, at + 2) == kIfd)
            tiff[at + 2] = uint8_t(kLong), tiff[at + 3] = 0;
    }
}

} // namespace duet
