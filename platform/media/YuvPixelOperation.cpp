#include "platform/media/YuvPixelOperation.h"

#include "platform/base/ParallelFor.h"
#include "platform/media/Bt601FixedPoint.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace duet {

namespace {

using namespace bt601;

// Each kernel is built twice, for AVX2 and for the processor's baseline, and the loader
// picks the one the processor runs: the loops are plain so that both vectorise.
#define DUET_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))

inline uint8_t clampByte(int v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// A chroma row stretched to one sample per pixel.
DUET_VECTOR_CLONES
void widen(const uint8_t* chroma, int width, int16_t* out) {
    for (int i = 0; i < width / 2; ++i) {
        int16_t value = int16_t(chroma[i] - 128);
        out[2 * i] = value;
        out[2 * i + 1] = value;
    }
    if (width % 2) out[width - 1] = int16_t(chroma[width / 2] - 128);
}

// Pixels are handled as whole 32-bit words, red in the lowest byte, so that the loops load
// and store one word a pixel and vectorise without shuffling bytes about.
static_assert(std::endian::native == std::endian::little, "RGBA words are read little-endian");

// One row of luma with its widened chroma as opaque RGBA.
DUET_VECTOR_CLONES
void toRgba(const uint8_t* luma, const int16_t* u, const int16_t* v, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        uint32_t pixel = rgbaWord(luma[x], u[x], v[x]);
        std::memcpy(out + 4 * size_t(x), &pixel, 4);
    }
}

DUET_VECTOR_CLONES
void lumaOf(const uint8_t* rgba, int width, uint8_t* luma) {
    for (int x = 0; x < width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, rgba + 4 * size_t(x), 4);
        int r = int(pixel & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel >> 16 & 0xFF);
        luma[x] =
            uint8_t(clampedWord((kYr * r + kYg * g + kYb * b + (16 << kShift) + kHalf) >> kShift));
    }
}

// The chroma of each whole 2 x 2 block from the mean of its four pixels' colours; the
// offsets keep every numerator positive, so the shift rounds to nearest.
DUET_VECTOR_CLONES
void chromaOfBlocks(const uint8_t* top, const uint8_t* bottom, int blocks, uint8_t* cb,
                    uint8_t* cr) {
    constexpr int kOffset = 4 * ((128 << kShift) + kHalf);
    for (int i = 0; i < blocks; ++i) {
        const uint8_t* a = top + 8 * i;
        const uint8_t* b = bottom + 8 * i;
        int r = a[0] + a[4] + b[0] + b[4];
        int g = a[1] + a[5] + b[1] + b[5];
        int bl = a[2] + a[6] + b[2] + b[6];
        cb[i] = clampByte((kCbR * r + kCbG * g + kCbB * bl + kOffset) >> (kShift + 2));
        cr[i] = clampByte((kCrR * r + kCrG * g + kCrB * bl + kOffset) >> (kShift + 2));
    }
}

// The same for a block cut short by an odd edge: the mean of the pixels it has.
void chromaOfEdgeBlock(const uint8_t* top, const uint8_t* bottom, int columns, uint8_t* cb,
                       uint8_t* cr) {
    int pixels = 0, r = 0, g = 0, b = 0;
    for (const uint8_t* row : {top, bottom}) {
        if (!row) continue;
        for (int dx = 0; dx < columns; ++dx, ++pixels)
            r += row[4 * dx], g += row[4 * dx + 1], b += row[4 * dx + 2];
    }
    int offset = pixels * ((128 << kShift) + kHalf), divisor = pixels << kShift;
    *cb = clampByte((kCbR * r + kCbG * g + kCbB * b + offset) / divisor);
    *cr = clampByte((kCrR * r + kCrG * g + kCrB * b + offset) / divisor);
}

// The chroma row of a pair of RGBA rows (bottom is null for a last, unpaired row).
void chromaOf(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* cb, uint8_t* cr) {
    int whole = bottom ? width / 2 : 0;
    chromaOfBlocks(top, bottom, whole, cb, cr);
    for (int i = whole; i < (width + 1) / 2; ++i)
        chromaOfEdgeBlock(top + 8 * i, bottom ? bottom + 8 * i : nullptr,
                          std::min(2, width - 2 * i), cb + i, cr + i);
}

} // namespace

void applyPixelOperation(YuvFrame& frame, const RgbaRowOperation& operation) {
    if (frame.isEmpty() || !operation) return;
    const int width = frame.width(), height = frame.height();
    const int pairs = frame.planeHeight(1);
    parallelFor(0, pairs, 8, [&](int first, int end) {
        std::vector<uint8_t> rgba(size_t(width) * 8);
        std::vector<int16_t> chroma(size_t(width) * 2);
        uint8_t* rows[2] = {rgba.data(), rgba.data() + size_t(width) * 4};
        int16_t* u = chroma.data();
        int16_t* v = chroma.data() + width;
        for (int pair = first; pair < end; ++pair) {
            int count = std::min(2, height - 2 * pair);
            uint8_t* cb = frame.row(1, pair);
            uint8_t* cr = frame.row(2, pair);
            widen(cb, width, u);
            widen(cr, width, v);
            for (int r = 0; r < count; ++r) {
                toRgba(frame.row(0, 2 * pair + r), u, v, width, rows[r]);
                operation(rows[r], rows[r], width);
                lumaOf(rows[r], width, frame.row(0, 2 * pair + r));
            }
            chromaOf(rows[0], count == 2 ? rows[1] : nullptr, width, cb, cr);
        }
    });
}

} // namespace duet
