/*
 * Makes the input for codec tests: bitmaps computed from formulas, and PNG, TIFF and Exif data put
 * together byte by byte. The small writers at the top append numbers to a growing vector in a
 * chosen byte order, and the file builders call them in the order the format lays down. Offsets,
 * lengths and checksums are computed here, not by an image library, so a fixture can claim sizes
 * its pixels do not back up. The results depend on the arguments alone.
 */
#include "CodecFixtures.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace duet::test {

namespace {

// Writes the low 16 bits and drops the rest, so a caller with a wider value has to split it first.
void put16be(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
void put32be(std::vector<uint8_t>& out, uint32_t v) {
    put16be(out, v >> 16);
    put16be(out, v & 0xFFFF);
}
void put16(std::vector<uint8_t>& out, uint32_t v, bool bigEndian) {
    if (bigEndian) return put16be(out, v);
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Little endian puts the low half first: 0x11223344 becomes 44 33 22 11.
void put32(std::vector<uint8_t>& out, uint32_t v, bool bigEndian) {
    if (bigEndian) return put32be(out, v);
    put16(out, v & 0xFFFF, false);
    put16(out, v >> 16, false);
}
void putText(std::vector<uint8_t>& out, std::string_view text) {
    for (char c : text)
        out.push_back(uint8_t(c));
}

// The CRC that PNG chunks use, one bit at a time. Subtracting the low bit from 0 gives a mask of
// all ones or all zeros, so the polynomial is mixed in just when that bit is set. The four letters
// IEND give 0xAE426082.
uint32_t crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Both sums are reduced at each byte, so they stay below 65521 and fit their 16-bit halves. No
// bytes give 1; the single byte 97 gives 98 in both halves, 0x00620062.
uint32_t adler32(std::span<const uint8_t> bytes) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : bytes)
        a = (a + v) % 65521, b = (b + a) % 65521;
    return b << 16 | a;
}

void putChunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
    put32be(out, uint32_t(data.size()));
    // The length counts the data alone, while the checksum covers type and data. The start is
    // therefore taken after the length is written. The checksum is finished before its own bytes
    // are appended, so the span is not used after the vector grows.
    size_t start = out.size();
    putText(out, type);
    out.insert(out.end(), data.begin(), data.end());
    put32be(out, crc32(std::span(out).subspan(start)));
}

// Wraps the bytes without compressing them. A stored block holds at most 65535 bytes, so 70000
// bytes become one of 65535 and a final one of 4465. The loop body runs at least once, which gives
// empty input the final block it needs.
std::vector<uint8_t> storedZlib(std::span<const uint8_t> raw) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t pos = 0;
    do {
        size_t n = std::min<size_t>(raw.size() - pos, 65535);
        out.push_back(pos + n == raw.size() ? 1 : 0);
        // The length goes in low byte first and is followed by its complement, which decoders
        // compare. The closing Adler sum is high byte first.
        out.push_back(uint8_t(n)), out.push_back(uint8_t(n >> 8));
        out.push_back(uint8_t(~n)), out.push_back(uint8_t(~n >> 8));
        out.insert(out.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    put32be(out, adler32(raw));
    return out;
}

// Grey and palette pictures have one channel. Unknown types also count as one, so a header with a
// bad colour type can still be given rows.
int channelsOf(uint8_t colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

void putTiffEntry(std::vector<uint8_t>& out, uint16_t tag, uint16_t type, uint32_t count,
                  uint32_t value) {
    put16(out, tag, false);
    put16(out, type, false);
    put32(out, count, false);
    // The value field is four bytes wide. A single short sits in its first two bytes and is
    // padded; three shorts do not fit, so the caller passes their offset instead.
    if (type == 3 && count == 1)
        put16(out, value, false), put16(out, 0, false);
    else
        put32(out, value, false);
}

} // namespace

Bitmap gradientBitmap(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            // The divisor is at least 1, so a bitmap one pixel wide gets 0 and no division by
            // zero. At width 24, x = 12 gives 255 * 12 / 23 = 133.
            p[0] = uint8_t(255 * x / std::max(1, width - 1));
            p[1] = uint8_t(255 * y / std::max(1, height - 1));
            p[2] = uint8_t(128 + 64 * (x + y) / std::max(1, width + height - 2));
            p[3] = 255;
        }
    return b;
}

Bitmap noiseBitmap(int width, int height, uint32_t seed) {
    Bitmap b(width, height);
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            for (int c = 0; c < 3; ++c) {
                state = state * 1664525u + 1013904223u;
                // The state wraps at 32 bits by design. The top byte is taken because the low bits
                // of such a generator repeat after short periods.
                p[c] = uint8_t(state >> 24);
            }
            p[3] = 255;
        }
    return b;
}

Bitmap translucentBitmap(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            // 37 is odd, so a row of 256 pixels meets all 256 alphas; smaller bitmaps may miss
            // some. The colours below are fractions of alpha and cannot exceed it, which keeps the
            // pixel validly premultiplied.
            uint8_t a = uint8_t((x * 37 + y * 91) % 256);
            p[0] = uint8_t(a * x / std::max(1, width - 1));
            p[1] = uint8_t(a * y / std::max(1, height - 1));
            p[2] = uint8_t(a / 2);
            p[3] = a;
        }
    return b;
}

// Size and format are read from the first bitmap alone, so a smaller second one would be read past
// its end. Empty bitmaps give 0.
int maxDifference(const Bitmap& a, const Bitmap& b) {
    int worst = 0;
    size_t rowBytes = size_t(a.width()) * bytesPerPixel(a.format());
    for (int y = 0; y < a.height(); ++y)
        for (size_t i = 0; i < rowBytes; ++i)
            worst = std::max(worst, std::abs(int(a.row(y)[i]) - int(b.row(y)[i])));
    return worst;
}

std::vector<uint8_t> makePng(const PngFixture& png) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32be(header, png.width);
    put32be(header, png.height);
    header.insert(header.end(), {png.bitDepth, png.colourType, 0, 0, 0});
    putChunk(out, "IHDR", header);
    // PNG wants the palette before the transparency and both before the pixel data, so this order
    // must stay.
    if (!png.palette.empty()) putChunk(out, "PLTE", png.palette);
    if (!png.transparency.empty()) putChunk(out, "tRNS", png.transparency);

    // Rows are packed and rounded up to whole bytes: five 1-bit grey pixels take one byte, three
    // 16-bit RGB pixels take 18.
    size_t rowBytes = (size_t(png.width) * channelsOf(png.colourType) * png.bitDepth + 7) / 8;
    std::vector<uint8_t> raw;
    // Stops at the first row the pixels do not fill completely, so a huge claimed height costs
    // nothing. The 0 before each row is its filter type, none.
    for (uint32_t y = 0; y < png.height && (y + 1) * rowBytes <= png.pixels.size(); ++y) {
        raw.push_back(0);
        auto row = png.pixels.begin() + long(y * rowBytes);
        raw.insert(raw.end(), row, row + long(rowBytes));
    }
    putChunk(out, "IDAT", storedZlib(raw));
    putChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> makeTiff(const TiffFixture& tiff) {
    constexpr uint16_t kShort = 3, kLong = 4;
    // Must equal the number of putTiffEntry calls below, because the offsets are derived from it:
    // the bit depths start at 134 and the pixels at 140. TIFF also wants the entries in rising tag
    // order.
    constexpr uint32_t kEntries = 10;
    constexpr uint32_t kBitsOffset = 8 + 2 + kEntries * 12 + 4;
    constexpr uint32_t kPixelOffset = kBitsOffset + 6;
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    put32(out, 8, false);
    put16(out, kEntries, false);
    putTiffEntry(out, 256, kLong, 1, tiff.width);
    putTiffEntry(out, 257, kLong, 1, tiff.height);
    putTiffEntry(out, 258, kShort, 3, kBitsOffset);
    putTiffEntry(out, 259, kShort, 1, 1);
    putTiffEntry(out, 262, kShort, 1, 2);
    putTiffEntry(out, 273, kLong, 1, kPixelOffset);
    putTiffEntry(out, 274, kShort, 1, tiff.orientation);
    putTiffEntry(out, 277, kShort, 1, 3);
    // All rows form one strip. The minimum of 1 keeps a picture of height 0 from declaring strips
    // without rows.
    putTiffEntry(out, 278, kLong, 1, std::max<uint32_t>(tiff.height, 1));
    putTiffEntry(out, 279, kLong, 1, uint32_t(tiff.rgb.size()));
    put32(out, 0, false);
    for (int i = 0; i < 3; ++i)
        put16(out, 8, false);
    out.insert(out.end(), tiff.rgb.begin(), tiff.rgb.end());
    return out;
}

std::vector<uint8_t> withSegmentAfterSoi(std::span<const uint8_t> jpeg, uint8_t marker,
                                         std::span<const uint8_t> payload) {
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.push_back(0xFF);
    out.push_back(marker);
    // The length field counts its own two bytes, so a payload of 44 is written as 46. A payload
    // over 65533 bytes would not fit. The JPEG must hold at least its two-byte start marker.
    put16be(out, uint32_t(payload.size() + 2));
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

std::vector<uint8_t> exifPayload(bool bigEndian, uint16_t orientation) {
    std::vector<uint8_t> out = {'E', 'x', 'i', 'f', 0, 0};
    putText(out, bigEndian ? "MM" : "II");
    put16(out, 42, bigEndian);
    // Offsets count from the byte order mark, which is byte 6 of the payload. The directory
    // follows the 8-byte header directly, and the whole payload comes to 44 bytes.
    put32(out, 8, bigEndian);
    put16(out, 2, bigEndian);
    for (auto [tag, value] : {std::pair<uint16_t, uint16_t>{0x0100, 640}, {0x0112, orientation}}) {
        put16(out, tag, bigEndian);
        put16(out, 3, bigEndian);
        put32(out, 1, bigEndian);
        // A short fills the first half of the value field in either byte order, so 6 in big endian
        // is 00 06 00 00.
        put16(out, value, bigEndian);
        put16(out, 0, bigEndian);
    }
    put32(out, 0, bigEndian);
    return out;
}

} // namespace duet::test
