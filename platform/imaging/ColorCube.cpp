#include "platform/imaging/ColorCube.h"

#include "platform/base/ParallelFor.h"
#include "platform/graphics/VectorUnits.h"
#include "platform/imaging/KernelClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DUET_CUBE_AVX2 1
#endif

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixel words assume little-endian byte order");

namespace duet {

namespace {

// Colours are kept in quarter levels, 0...1020 for 0...1: the 8-bit result is then
// (q + 2) / 4, and storing costs at most an eighth of a level.
constexpr float quarterLevels = 1020.0f;
constexpr int levels = 256;

// A colour in quarter levels as one word: red in the low half and green in the high half,
// so the pair blends as two 16-bit lanes, and blue's low six and high four bits on top of
// them, so it comes out with one shift and one multiply-add.
inline uint32_t packQuarters(uint32_t r, uint32_t g, uint32_t b) {
    return r | (b & 0x3f) << 10 | g << 16 | (b >> 6) << 26;
}

// Only opaque cubes with colours in range fit the table; the rest keep the float path.
bool fitsTable(const std::vector<float>& data, int d) {
    size_t cells = size_t(d) * d * d;
    for (size_t i = 0; i < cells; ++i) {
        const float* c = data.data() + 4 * i;
        if (c[3] != 1.0f) return false;
        // Tables computed as i / (d - 1) may overshoot 1 by a rounding step.
        for (int k = 0; k < 3; ++k)
            if (!(c[k] >= -1e-4f && c[k] <= 1.0001f)) return false;
    }
    return true;
}

inline float lerpf(float a, float b, float t) {
    return a + (b - a) * t;
}

// One cube cell's RGBA in one vector register, so each interpolation step is one operation.
using Cell = float __attribute__((vector_size(16)));

inline Cell cellAt(const float* p) {
    Cell c;
    std::memcpy(&c, p, sizeof c);
    return c;
}

inline Cell lerp(Cell a, Cell b, float t) {
    return a + (b - a) * t;
}

// Where each 8-bit level falls in the grid, as the float path has it.
struct LevelGrid {
    const int* cellOf;
    const float* weightOf;
};

// The table holds one plane of 256 x 256 colours (green major) per blue cell. A power-of-two
// distance between planes would put the same colour of every plane in the same cache sets,
// and pixels whose blue varies would thrash them; one extra cache line per plane spreads
// them out.
constexpr size_t planeSize = size_t(levels) * levels;
constexpr size_t planeStride = planeSize + 16;

// One blue plane of d x d cells at every red and green level: red first along each row of
// cells, then green between rows, the order the float path blends in.
DUET_KERNEL_CLONES
void buildPlane(const float* cells, int d, LevelGrid grid, uint32_t* out) {
    // Per row of cells: three channels of 256 red levels each.
    const size_t rowFloats = 3 * levels;
    std::vector<float> rows(size_t(d) * rowFloats);
    for (int row = 0; row < d; ++row)
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < levels; ++r) {
                const float* c = cells + 4 * (size_t(row) * size_t(d) + size_t(grid.cellOf[r]));
                rows[size_t(row) * rowFloats + size_t(k) * levels + size_t(r)] =
                    lerpf(std::clamp(c[k], 0.0f, 1.0f), std::clamp(c[4 + k], 0.0f, 1.0f),
                          grid.weightOf[r]);
            }
    for (int g = 0; g < levels; ++g) {
        const float* lo = rows.data() + size_t(grid.cellOf[g]) * rowFloats;
        const float* hi = lo + rowFloats;
        float wg = grid.weightOf[g];
        uint32_t* line = out + size_t(g) * levels;
        for (int r = 0; r < levels; ++r) {
            uint32_t q[3];
            for (int k = 0; k < 3; ++k)
                q[k] = uint32_t(lerpf(lo[k * levels + r], hi[k * levels + r], wg) * quarterLevels +
                                0.5f);
            line[r] = packQuarters(q[0], q[1], q[2]);
        }
    }
}

// Where a blue level falls between the planes, in integers: level * (d - 1) / 255 in 8.24
// fixed point, whose top byte is the cell and whose next 15 bits are the weight of the next
// plane. The step is rounded down, so 255 stays below the last plane (weight 32767 standing
// for 1), and its error is far below a weight step. The fast kernels all share this
// arithmetic, so every processor gives the same bytes.
inline uint32_t blueStep(int d) {
    return uint32_t((uint64_t(d - 1) << 24) / 255);
}

struct BluePosition {
    uint32_t cell;
    int32_t weight;
};

inline BluePosition bluePosition(uint32_t level, uint32_t step) {
    uint32_t position = level * step;
    return {position >> 24, int32_t(position >> 9 & 0x7fff)};
}

// a + (b - a) * w rounded as the vector multiply (mulhrs) rounds it.
inline uint32_t blendQuarter(uint32_t a, uint32_t b, int32_t w) {
    return uint32_t(int32_t(a) + (((int32_t(b) - int32_t(a)) * w + 16384) >> 15));
}

inline uint32_t levelOf(uint32_t quarters) {
    return (quarters + 2) >> 2;
}

// One opaque pixel through the table, as the vector kernel maps it.
uint32_t mapOpaque(const uint32_t* table, uint32_t step, uint32_t pixel) {
    BluePosition blue = bluePosition(pixel >> 16 & 0xff, step);
    const uint32_t* at = table + size_t(blue.cell) * planeStride + (pixel & 0xffff);
    uint32_t a = at[0], b = at[planeStride];
    auto red = [](uint32_t w) { return w & 0x3ff; };
    auto green = [](uint32_t w) { return w >> 16 & 0x3ff; };
    auto blueOf = [](uint32_t w) { return (w >> 10 & 0x3f) | (w >> 26 & 0xf) << 6; };
    return levelOf(blendQuarter(red(a), red(b), blue.weight)) |
           levelOf(blendQuarter(green(a), green(b), blue.weight)) << 8 |
           levelOf(blendQuarter(blueOf(a), blueOf(b), blue.weight)) << 16 | 0xff000000u;
}

inline bool isOpaque(uint32_t pixel) {
    return pixel >= 0xff000000u;
}

// Translucent pixels take the float path, whose unpremultiply needs a division per channel;
// photographs and video frames rarely have any.
void mapPortable(const ColorCube& cube, const uint32_t* table, const uint8_t* src, uint8_t* dst,
                 int n) {
    const uint32_t step = blueStep(cube.dimension());
    for (int i = 0; i < n; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, src + 4 * i, 4);
        if (!isOpaque(pixel)) {
            cube.applyGeneral(src + 4 * i, dst + 4 * i, 1);
            continue;
        }
        uint32_t out = mapOpaque(table, step, pixel);
        std::memcpy(dst + 4 * i, &out, 4);
    }
}

#ifdef DUET_CUBE_AVX2

#define DUET_AVX2 __attribute__((target("avx2")))

// Pixels go through in chunks: a pass finds each pixel's table entries and blue weight, a
// pass fetches the entries, and a pass blends and packs them.
constexpr int chunk = 64;

// The lower and upper plane's colour of every pixel in a chunk.
struct Fetched {
    alignas(32) uint32_t lower[chunk];
    alignas(32) uint32_t upper[chunk];
};

// Eight words from scattered places: plain loads inserted into a vector beat the gather
// instruction on the processors we run on.
DUET_AVX2 inline __m256i loadScattered(const uint32_t* base, const uint32_t* at) {
    __m128i lo = _mm_cvtsi32_si128(int(base[at[0]]));
    lo = _mm_insert_epi32(lo, int(base[at[1]]), 1);
    lo = _mm_insert_epi32(lo, int(base[at[2]]), 2);
    lo = _mm_insert_epi32(lo, int(base[at[3]]), 3);
    __m128i hi = _mm_cvtsi32_si128(int(base[at[4]]));
    hi = _mm_insert_epi32(hi, int(base[at[5]]), 1);
    hi = _mm_insert_epi32(hi, int(base[at[6]]), 2);
    hi = _mm_insert_epi32(hi, int(base[at[7]]), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// A whole chunk's loads in one run, with no arithmetic waiting on them, so that cache misses
// overlap.
DUET_AVX2 void fetch(const uint32_t* table, const uint32_t* at, Fetched& f) {
    for (int g = 0; g < chunk / 8; ++g) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(f.lower + 8 * g),
                           loadScattered(table, at + 8 * g));
        _mm256_store_si256(reinterpret_cast<__m256i*>(f.upper + 8 * g),
                           loadScattered(table + planeStride, at + 8 * g));
    }
}

struct Located {
    __m256i index, weight;
};

// Eight pixels' places in the lower plane, and their blue weights in both 16-bit halves of
// each lane.
DUET_AVX2 inline Located locateEight(__m256i px, __m256i step) {
    __m256i position = _mm256_mullo_epi32(
        _mm256_and_si256(_mm256_srli_epi32(px, 16), _mm256_set1_epi32(0xff)), step);
    __m256i cell = _mm256_srli_epi32(position, 24);
    __m256i w = _mm256_srli_epi16(_mm256_srli_epi32(position, 8), 1);
    const __m256i bothHalves = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13,
                                                0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
    __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(cell, _mm256_set1_epi32(int(planeStride))),
                                     _mm256_and_si256(px, _mm256_set1_epi32(0xffff)));
    return {index, _mm256_shuffle_epi8(w, bothHalves)};
}

// Eight pixels from their colours in the lower and the upper plane.
DUET_AVX2 inline __m256i blendEight(const uint32_t* lower, const uint32_t* upper, __m256i w) {
    __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(lower));
    __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(upper));
    const __m256i redGreen = _mm256_set1_epi32(0x03ff03ff),
                  blueBits = _mm256_set1_epi32(1 | 64 << 16);
    __m256i rgA = _mm256_and_si256(a, redGreen), rgB = _mm256_and_si256(b, redGreen);
    __m256i bA = _mm256_madd_epi16(_mm256_srli_epi16(a, 10), blueBits);
    __m256i bB = _mm256_madd_epi16(_mm256_srli_epi16(b, 10), blueBits);
    __m256i rg = _mm256_add_epi16(rgA, _mm256_mulhrs_epi16(_mm256_sub_epi16(rgB, rgA), w));
    __m256i bl = _mm256_add_epi16(bA, _mm256_mulhrs_epi16(_mm256_sub_epi16(bB, bA), w));
    const __m256i two = _mm256_set1_epi16(2);
    rg = _mm256_srli_epi16(_mm256_add_epi16(rg, two), 2);
    bl = _mm256_srli_epi16(_mm256_add_epi16(bl, two), 2);
    // Red from byte 0 and green from byte 2 of each word, blue into byte 2, alpha on top.
    const __m256i pick =
        _mm256_setr_epi8(0, 2, -1, -1, 4, 6, -1, -1, 8, 10, -1, -1, 12, 14, -1, -1, 0, 2, -1, -1, 4,
                         6, -1, -1, 8, 10, -1, -1, 12, 14, -1, -1);
    __m256i out = _mm256_or_si256(_mm256_shuffle_epi8(rg, pick), _mm256_slli_epi32(bl, 16));
    return _mm256_or_si256(out, _mm256_set1_epi32(int(0xff000000u)));
}

// One whole chunk; false, with nothing written, when a pixel in it is translucent.
DUET_AVX2 bool mapChunk(const uint32_t* table, __m256i step, const uint8_t* src, uint8_t* dst) {
    alignas(32) uint32_t at[chunk];
    Fetched f;
    __m256i weight[chunk / 8];
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000u));
    __m256i opaque = alpha;
    for (int g = 0; g < chunk / 8; ++g) {
        __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 32 * g));
        opaque = _mm256_and_si256(opaque, px);
        Located l = locateEight(px, step);
        _mm256_store_si256(reinterpret_cast<__m256i*>(at + 8 * g), l.index);
        weight[g] = l.weight;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(opaque, alpha)) != -1) return false;
    fetch(table, at, f);
    // Everything is read by now, so writing over src (when it is dst) is safe.
    for (int g = 0; g < chunk / 8; ++g)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32 * g),
                            blendEight(f.lower + 8 * g, f.upper + 8 * g, weight[g]));
    return true;
}

DUET_AVX2 void mapAvx2(const ColorCube& cube, const uint32_t* table, const uint8_t* src,
                       uint8_t* dst, int n) {
    const __m256i step = _mm256_set1_epi32(int(blueStep(cube.dimension())));
    int i = 0;
    for (; i + chunk <= n; i += chunk)
        if (!mapChunk(table, step, src + 4 * i, dst + 4 * i))
            mapPortable(cube, table, src + 4 * i, dst + 4 * i, chunk);
    mapPortable(cube, table, src + 4 * i, dst + 4 * i, n - i);
}

#endif

} // namespace

std::shared_ptr<const ColorCube> ColorCube::make(int dimension,
                                                 std::shared_ptr<const std::vector<float>> data) {
    if (dimension < 2 || dimension > 128 || !data) return nullptr;
    if (data->size() < size_t(dimension) * dimension * dimension * 4) return nullptr;
    // Colours are scaled, clamped and cast to levels: NaN or infinity has no level to become.
    if (!std::all_of(data->begin(), data->end(), [](float v) { return std::isfinite(v); }))
        return nullptr;
    return std::make_shared<const ColorCube>(dimension, std::move(data));
}

std::shared_ptr<const std::vector<float>> ColorCube::identityData(int d) {
    auto data = std::make_shared<std::vector<float>>(size_t(d) * d * d * 4);
    float step = 1.0f / float(d - 1);
    size_t i = 0;
    for (int b = 0; b < d; ++b)
        for (int g = 0; g < d; ++g)
            for (int r = 0; r < d; ++r) {
                (*data)[i++] = r * step;
                (*data)[i++] = g * step;
                (*data)[i++] = b * step;
                (*data)[i++] = 1.0f;
            }
    return data;
}

ColorCube::ColorCube(int dimension, std::shared_ptr<const std::vector<float>> data)
    : dimension_(dimension), data_(std::move(data)), cellOf_(256), weightOf_(256) {
    // The inputs are 8-bit levels, so where each level falls in the grid is worked out once.
    for (int v = 0; v < 256; ++v) {
        float pos = float(v) / 255.0f * float(dimension - 1);
        int cell = std::min(int(pos), dimension - 2);
        cellOf_[size_t(v)] = cell;
        weightOf_[size_t(v)] = pos - float(cell);
    }
    if (!fitsTable(*data_, dimension)) return;
    // Every entry is written below, each plane's padding included, so the table is not
    // cleared first: a look tapped while a clip plays waits for this.
    auto table = std::make_unique<LargeBuffer>(size_t(dimension) * planeStride * sizeof(uint32_t),
                                               false);
    if (!table->ok()) return;
    auto* out = reinterpret_cast<uint32_t*>(table->data());
    LevelGrid grid{cellOf_.data(), weightOf_.data()};
    const size_t cellsPerPlane = size_t(dimension) * size_t(dimension);
    parallelFor(0, dimension, 1, [&](int begin, int end) {
        for (int b = begin; b < end; ++b) {
            uint32_t* plane = out + planeStride * size_t(b);
            buildPlane(data_->data() + 4 * cellsPerPlane * size_t(b), dimension, grid, plane);
            std::fill(plane + planeSize, plane + planeStride, 0u);
        }
    });
    table_ = std::move(table);
}

void ColorCube::apply(const uint8_t* src, uint8_t* dst, int n) const {
    if (!table_) return applyGeneral(src, dst, n);
    const auto* table = reinterpret_cast<const uint32_t*>(table_->data());
#ifdef DUET_CUBE_AVX2
    if (vectorUnits() >= VectorUnits::avx2) return mapAvx2(*this, table, src, dst, n);
#endif
    mapPortable(*this, table, src, dst, n);
}

void ColorCube::applyGeneral(const uint8_t* src, uint8_t* dst, int n) const {
    const float* cube = data_->data();
    const size_t d = size_t(dimension_), dr = 4, dg = 4 * d, db = 4 * d * d;
    for (int i = 0; i < n; ++i) {
        const uint8_t* s = src + 4 * i;
        unsigned a = s[3];
        if (a == 0) {
            std::fill_n(dst + 4 * i, 4, uint8_t(0));
            continue;
        }
        uint8_t level[3];
        for (int c = 0; c < 3; ++c)
            level[c] = a == 255 ? s[c] : unpremultiply(s[c], uint8_t(a));
        const float* p = cube + size_t(cellOf_[level[0]]) * dr + size_t(cellOf_[level[1]]) * dg +
                         size_t(cellOf_[level[2]]) * db;
        float wr = weightOf_[level[0]], wg = weightOf_[level[1]], wb = weightOf_[level[2]];
        Cell c0 = lerp(lerp(cellAt(p), cellAt(p + dr), wr),
                       lerp(cellAt(p + dg), cellAt(p + dg + dr), wr), wg);
        Cell c1 = lerp(lerp(cellAt(p + db), cellAt(p + db + dr), wr),
                       lerp(cellAt(p + db + dg), cellAt(p + db + dg + dr), wr), wg);
        Cell out = lerp(c0, c1, wb);
        // The cube's colours are premultiplied by its own alpha; the pixel's alpha scales all.
        float k = float(a);
        float outAlpha = std::clamp(out[3], 0.0f, 1.0f) * k;
        for (int c = 0; c < 3; ++c)
            dst[4 * i + c] = uint8_t(std::clamp(out[c] * k, 0.0f, outAlpha) + 0.5f);
        dst[4 * i + 3] = uint8_t(outAlpha + 0.5f);
    }
}

} // namespace duet
