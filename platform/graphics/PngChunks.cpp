#include "platform/graphics/PngChunks.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace duet {

namespace {

constexpr size_t kSignature = 8;
// A profile is a few kilobytes; anything that inflates past this is not one.
constexpr size_t kMaxProfile = 16 * 1024 * 1024;

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0})
        out.push_back(uint8_t(v >> shift));
}

std::vector<uint8_t> inflated(std::span<const uint8_t> compressed) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    std::vector<uint8_t> out(std::max<size_t>(compressed.size() * 4, 4096));
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = uInt(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out == out.size()) {
            if (out.size() >= kMaxProfile) break;
            out.resize(std::min(out.size() * 2, kMaxProfile));
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = uInt(out.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const bool whole = status == Z_STREAM_END;
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return whole ? out : std::vector<uint8_t>{};
}

// The data of the first chunk of that type, bounds checked; empty without one. With
// `beforePixels`, the search stops at the first IDAT, where chunks that must precede the
// pixels end.
std::span<const uint8_t> chunkData(std::span<const uint8_t> png, const char* wanted,
                                   bool beforePixels) {
    size_t at = kSignature;
    while (at + 12 <= png.size()) {
        const uint32_t length = bigEndian32(png.data() + at);
        if (length > png.size() - at - 12) break;
        const uint8_t* type = png.data() + at + 4;
        if (beforePixels && std::memcmp(type, "IDAT", 4) == 0) break;
        if (std::memcmp(type, wanted, 4) == 0) return png.subspan(at + 8, length);
        at += 12 + length;
    }
    return {};
}

} // namespace

std::vector<uint8_t> pngIccProfile(std::span<const uint8_t> png) {
    std::span<const uint8_t> data = chunkData(png, "iCCP", true);
    auto end = std::find(data.begin(), data.end(), uint8_t(0));
    // The name, its terminator, then the compression method (0: zlib).
    if (end == data.end() || end + 1 == data.end() || end[1] != 0) return {};
    return inflated(data.subspan(size_t(end - data.begin()) + 2));
}

std::vector<uint8_t> pngExifBlock(std::span<const uint8_t> png) {
    std::span<const uint8_t> data = chunkData(png, "eXIf", false);
    return {data.begin(), data.end()};
}

PngChunk iccpChunk(const std::string& name, std::span<const uint8_t> profile) {
    PngChunk chunk{"iCCP", std::vector<uint8_t>(name.begin(), name.end())};
    chunk.data.push_back(0);
    chunk.data.push_back(0);
    uLongf size = compressBound(uLong(profile.size()));
    std::vector<uint8_t> compressed(size);
    if (compress2(compressed.data(), &size, profile.data(), uLong(profile.size()), 9) != Z_OK)
        return {};
    chunk.data.insert(chunk.data.end(), compressed.begin(), compressed.begin() + long(size));
    return chunk;
}

PngChunk textChunk(const std::string& keyword, const std::string& text) {
    PngChunk chunk{"tEXt", std::vector<uint8_t>(keyword.begin(), keyword.end())};
    chunk.data.push_back(0);
    chunk.data.insert(chunk.data.end(), text.begin(), text.end());
    return chunk;
}

std::vector<uint8_t> withPngChunks(std::vector<uint8_t> png, const std::vector<PngChunk>& chunks) {
    if (png.size() < kSignature + 12 || std::memcmp(png.data() + kSignature + 4, "IHDR", 4) != 0)
        return png;
    const size_t afterHeader = kSignature + 12 + bigEndian32(png.data() + kSignature);
    if (afterHeader > png.size()) return png;
    std::vector<uint8_t> added;
    for (const PngChunk& chunk : chunks) {
        if (chunk.type.size() != 4) continue;
        putBigEndian32(added, uint32_t(chunk.data.size()));
        const size_t typeAt = added.size();
        added.insert(added.end(), chunk.type.begin(), chunk.type.end());
        added.insert(added.end(), chunk.data.begin(), chunk.data.end());
        putBigEndian32(added,
                       uint32_t(crc32(0, added.data() + typeAt, uInt(added.size() - typeAt))));
    }
    png.insert(png.begin() + long(afterHeader), added.begin(), added.end());
    return png;
}

} // namespace duet
