#include "platform/graphics/BmpCodec.h"

#include "platform/graphics/CodecSupport.h"

#include <array>
#include <bit>
#include <cstdlib>

namespace duet {

namespace {

constexpr uint32_t kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kAlphaBitFields = 6;

uint32_t le16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t le32(const uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}

Error corrupt(const std::string& what) {
    return codecError(kImageCodecCorrupt, "the BMP data is damaged: " + what);
}

// One channel of a pixel through its mask, scaled to 0...255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
    }
    uint8_t operator()(uint32_t pixel) const {
        if (!mask) return 255;
        const uint32_t v = (pixel & mask) >> shift;
        const uint32_t max = bits >= 32 ? 0xffffffffu : (1u << bits) - 1;
        return uint8_t((uint64_t(v) * 255 + max / 2) / max);
    }
};

struct Layout {
    int width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRGB;
    size_t pixelsAt = 0, paletteAt = 0, paletteSize = 0;
    std::array<Channel, 4> channels; // r, g, b, a
};

Result<Layout> readLayout(std::span<const uint8_t> bytes) {
    if (bytes.size() < 26) return corrupt("the header is cut");
    const uint8_t* info = bytes.data() + 14;
    const uint32_t headerSize = le32(info);
    if (headerSize < 40 || 14 + size_t(headerSize) > bytes.size())
        return corrupt("the header size is not one a BMP has");
    Layout l;
    l.width = int32_t(le32(info + 4));
    const int32_t h = int32_t(le32(info + 8));
    l.topDown = h < 0;
    l.height = h == INT32_MIN ? 0 : std::abs(h);
    l.bits = int(le16(info + 14));
    l.compression = le32(info + 16);
    l.pixelsAt = le32(bytes.data() + 10);
    const bool runLength =
        (l.compression == kRLE8 && l.bits == 8) || (l.compression == kRLE4 && l.bits == 4);
    if (l.compression != kRGB && l.compression != kBitFields && l.compression != kAlphaBitFields &&
        !runLength)
        return codecError(kImageCodecUnknownFormat,
                          "BMP pictures with embedded JPEG or PNG data are not read");
    if (runLength && l.topDown) return corrupt("a run-length bitmap cannot be stored top down");
    if (l.bits == 16) l.channels = {Channel(0x7c00), Channel(0x03e0), Channel(0x001f), Channel()};
    if (l.bits == 24 || l.bits == 32)
        l.channels = {Channel(0xff0000), Channel(0xff00), Channel(0xff), Channel()};
    if (l.compression == kBitFields || l.compression == kAlphaBitFields) {
        // The masks follow a 40-byte header, or sit inside a longer one.
        const size_t masksAt = 14 + 40;
        const int count = l.compression == kAlphaBitFields || headerSize >= 56 ? 4 : 3;
        if (masksAt + 4 * size_t(count) > bytes.size()) return corrupt("the colour masks are cut");
        for (int c = 0; c < count; ++c)
            l.channels[size_t(c)] = Channel(le32(bytes.data() + masksAt + 4 * size_t(c)));
    }
    if (l.bits <= 8) {
        if (l.bits != 1 && l.bits != 4 && l.bits != 8) return corrupt("a bit depth BMP has not");
        const uint32_t used = le32(info + 32);
        l.paletteSize = used ? std::min<size_t>(used, size_t(1) << l.bits) : size_t(1) << l.bits;
        l.paletteAt = 14 + headerSize + (l.compression == kBitFields && headerSize == 40 ? 12 : 0);
        if (l.paletteAt + 4 * l.paletteSize > bytes.size())
            return corrupt("the colour table is cut");
    } else if (l.bits != 16 && l.bits != 24 && l.bits != 32) {
        return corrupt("a bit depth BMP has not");
    }
    return l;
}

// The colour-table indices of a run-length bitmap, bottom row first, -1 where the runs leave
// a pixel out (it stays transparent).
Result<std::vector<int16_t>> runLengthIndices(std::span<const uint8_t> data, const Layout& l) {
    std::vector<int16_t> indices(size_t(l.width) * size_t(l.height), -1);
    const bool four = l.bits == 4;
    int x = 0, y = 0;
    size_t at = 0;
    auto put = [&](int index) {
        if (x < l.width && y < l.height)
            indices[size_t(y) * size_t(l.width) + size_t(x)] = int16_t(index);
        ++x;
    };
    while (at + 2 <= data.size()) {
        const int count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? (i % 2 ? value & 0xf : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0, ++y;
        } else if (value == 1) {
            return indices;
        } else if (value == 2) {
            if (at + 2 > data.size()) break;
            x += data[at], y += data[at + 1];
            at += 2;
        } else {
            const size_t length = four ? (size_t(value) + 1) / 2 : size_t(value);
            if (at + length > data.size()) break;
            for (int i = 0; i < value; ++i)
                put(four ? (i % 2 ? data[at + size_t(i / 2)] & 0xf : data[at + size_t(i / 2)] >> 4)
                         : data[at + size_t(i)]);
            at += (length + 1) & ~size_t(1);
        }
        if (y >= l.height) return indices;
    }
    return corrupt("the run-length data is cut");
}

Result<DecodedImage> decodeRunLength(std::span<const uint8_t> bytes, const Layout& l) {
    if (l.pixelsAt > bytes.size()) return corrupt("the pixels are cut");
    auto indices = runLengthIndices(bytes.subspan(l.pixelsAt), l);
    if (!indices) return indices.error();
    auto bitmap = allocateBitmap("BMP", l.width, l.height);
    if (!bitmap) return bitmap.error();
    for (int y = 0; y < l.height; ++y) {
        const int16_t* in = indices->data() + size_t(l.height - 1 - y) * size_t(l.width);
        uint8_t* out = bitmap->row(y);
        for (int x = 0; x < l.width; ++x, out += 4) {
            if (in[x] < 0) continue;
            const uint8_t* entry =
                bytes.data() + l.paletteAt + 4 * std::min<size_t>(size_t(in[x]), l.paletteSize - 1);
            out[0] = entry[2], out[1] = entry[1], out[2] = entry[0], out[3] = 255;
        }
    }
    return DecodedImage{std::move(*bitmap), ImageOrientation::Up, {}, {}};
}

uint32_t pixelAt(const uint8_t* row, int x, int bits) {
    switch (bits) {
    case 1:
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xf;
    case 8:
        return row[x];
    case 16:
        return le16(row + 2 * x);
    case 24:
        return uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 |
               uint32_t(row[3 * x + 2]) << 16;
    default:
        return le32(row + 4 * x);
    }
}

} // namespace

bool isBmp(std::span<const uint8_t> bytes) {
    if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t header = le32(bytes.data() + 14);
    return header == 12 || header == 40 || header == 52 || header == 56 || header == 64 ||
           header == 108 || header == 124;
}

Result<DecodedImage> decodeBMP(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    auto layout = readLayout(bytes);
    if (!layout) return layout.error();
    const Layout& l = *layout;
    if (Status s = checkPictureSize("BMP", l.width, l.height, options); !s) return s.error();
    if (l.compression == kRLE8 || l.compression == kRLE4) return decodeRunLength(bytes, l);
    const size_t rowBytes = (size_t(l.width) * size_t(l.bits) + 31) / 32 * 4;
    if (l.pixelsAt > bytes.size() || rowBytes * size_t(l.height) > bytes.size() - l.pixelsAt)
        return corrupt("the pixels are cut");
    auto bitmap = allocateBitmap("BMP", l.width, l.height);
    if (!bitmap) return bitmap.error();
    // Alpha only counts when some pixel has it: many 32-bit files leave the byte at zero.
    bool anyAlpha = false;
    for (int y = 0; y < l.height; ++y) {
        const uint8_t* in =
            bytes.data() + l.pixelsAt + rowBytes * size_t(l.topDown ? y : l.height - 1 - y);
        uint8_t* out = bitmap->row(y);
        for (int x = 0; x < l.width; ++x, out += 4) {
            const uint32_t p = pixelAt(in, x, l.bits);
            if (l.bits <= 8) {
                const uint8_t* entry =
                    bytes.data() + l.paletteAt + 4 * std::min<size_t>(p, l.paletteSize - 1);
                out[0] = entry[2], out[1] = entry[1], out[2] = entry[0], out[3] = 255;
                continue;
            }
            out[0] = l.channels[0](p), out[1] = l.channels[1](p), out[2] = l.channels[2](p);
            out[3] = l.channels[3](p);
            anyAlpha |= l.channels[3].mask && out[3] != 0;
        }
    }
    for (int y = 0; y < l.height; ++y) {
        uint8_t* row = bitmap->row(y);
        if (!anyAlpha)
            for (int x = 0; x < l.width; ++x)
                row[4 * x + 3] = 255;
        else
            premultiplyRow(row, l.width);
    }
    return DecodedImage{std::move(*bitmap), ImageOrientation::Up, {}, {}};
}

} // namespace duet
