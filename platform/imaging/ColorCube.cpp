#include "platform/imaging/ColorCube.h"

#include "platform/imaging/KernelClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace duet {

namespace {

constexpr float packedScale = 1023.0f;

// Words between blue planes of the packed cube. A power-of-two plane (64 x 64 cells is
// 16 KiB) would put the corners of every blue step in the same cache sets, and textured
// pictures would thrash them; one extra cache line per plane spreads them out.
int planeStride(int d) {
    return d * d + 16;
}

// Packs the cube into 10-bit words when every cell is opaque and in range; empty otherwise,
// so cubes the packing could not represent keep the exact float path. Each entry holds a
// cell and its red neighbour, so two corners come in with one load.
std::vector<uint64_t> packCube(const std::vector<float>& data, int d) {
    size_t cells = size_t(d) * d * d, plane = size_t(d) * d;
    std::vector<uint64_t> packed(size_t(planeStride(d)) * size_t(d));
    for (size_t i = 0; i < cells; ++i) {
        const float* c = data.data() + 4 * i;
        if (c[3] != 1.0f) return {};
        uint32_t word = 0;
        for (int k = 0; k < 3; ++k) {
            // Tables computed as i / (d - 1) may overshoot 1 by a rounding step.
            if (!(c[k] >= -1e-4f && c[k] <= 1.0001f)) return {};
            word |= uint32_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * packedScale)) << (10 * k);
        }
        size_t at = i / plane * size_t(planeStride(d)) + i % plane;
        packed[at] |= word;
        if (i % size_t(d) > 0) packed[at - 1] |= uint64_t(word) << 32;
    }
    return packed;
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

// Opaque pixels go through the packed cube in fixed-size chunks: one vectorised pass finds
// each pixel's cell and weights, a plain pass fetches the eight corners (scalar loads beat
// vector gathers on the machines we run on), and a vectorised pass blends them.
constexpr int chunk = 64;

struct CubeChunk {
    uint32_t word[chunk];
    uint32_t index[chunk]; // unsigned, which spares the fetch a sign extension per load
    float weight[3][chunk];
    // Corners (r, g, b), (r + 1, g, b), (r, g + 1, b), ... with red changing fastest.
    uint32_t corner[8][chunk];
};

DUET_KERNEL_CLONES
void locate(CubeChunk& c, int d) {
    const float scale = float(d - 1);
    for (int i = 0; i < chunk; ++i) {
        const int32_t strides[3] = {1, d, planeStride(d)};
        int32_t index = 0;
        for (int k = 0; k < 3; ++k) {
            // The same arithmetic as the per-level tables, so both paths agree to the bit.
            float pos = float(int32_t((c.word[i] >> (8 * k)) & 0xff)) / 255.0f * scale;
            int32_t cell = std::min(int32_t(pos), int32_t(d - 2));
            c.weight[k][i] = pos - float(cell);
            index += cell * strides[k];
        }
        c.index[i] = uint32_t(index);
    }
}

// Built for plain x86-64 on purpose: without AVX2 the compiler cannot turn these loads into
// vector gathers, which are slower here.
void fetch(const uint64_t* cube, int d, CubeChunk& c) {
    const int32_t dg = d, db = planeStride(d);
    const uint32_t offsets[4] = {0, uint32_t(dg), uint32_t(db), uint32_t(db + dg)};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < chunk; ++i) {
            uint64_t pair = cube[c.index[i] + offsets[k]];
            c.corner[2 * k][i] = uint32_t(pair);
            c.corner[2 * k + 1][i] = uint32_t(pair >> 32);
        }
}

inline float lerpf(float a, float b, float t) {
    return a + (b - a) * t;
}

// One channel of every pixel in the chunk, as 8-bit levels; a channel at a time keeps the
// loop simple enough to vectorise.
DUET_KERNEL_CLONES
void blendChannel(const CubeChunk& c, int shift, int32_t* level) {
    const float toLevel = 255.0f / packedScale;
    for (int i = 0; i < chunk; ++i) {
        float v[8];
        for (int k = 0; k < 8; ++k)
            v[k] = float(int32_t((c.corner[k][i] >> shift) & 0x3ff));
        float wr = c.weight[0][i];
        float c0 = lerpf(lerpf(v[0], v[1], wr), lerpf(v[2], v[3], wr), c.weight[1][i]);
        float c1 = lerpf(lerpf(v[4], v[5], wr), lerpf(v[6], v[7], wr), c.weight[1][i]);
        float x = lerpf(c0, c1, c.weight[2][i]) * toLevel;
        level[i] = int32_t(std::min(std::max(x, 0.0f), 255.0f) + 0.5f);
    }
}

DUET_KERNEL_CLONES
void blend(const CubeChunk& c, uint8_t* dst) {
    int32_t level[3][chunk];
    for (int k = 0; k < 3; ++k)
        blendChannel(c, 10 * k, level[k]);
    for (int i = 0; i < chunk; ++i) {
        uint32_t word = uint32_t(level[0][i]) | uint32_t(level[1][i]) << 8 |
                        uint32_t(level[2][i]) << 16 | 0xff000000u;
        std::memcpy(dst + 4 * i, &word, 4);
    }
}

} // namespace

std::shared_ptr<const ColorCube> ColorCube::make(int dimension,
                                                 std::shared_ptr<const std::vector<float>> data) {
    if (dimension < 2 || dimension > 128 || !data) return nullptr;
    if (data->size() < size_t(dimension) * dimension * dimension * 4) return nullptr;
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
    packed_ = packCube(*data_, dimension);
}

void ColorCube::apply(const uint8_t* src, uint8_t* dst, int n) const {
    if (packed_.empty()) return applyGeneral(src, dst, n);
    CubeChunk c;
    int start = 0;
    for (; start + chunk <= n; start += chunk) {
        // Read before anything is written: src and dst may be the same pixels.
        std::memcpy(c.word, src + 4 * start, sizeof c.word);
        locate(c, dimension_);
        fetch(packed_.data(), dimension_, c);
        blend(c, dst + 4 * start);
        // Translucent pixels take the exact path, whose unpremultiply needs a division per
        // channel; photographs and video frames rarely have any.
        uint32_t alpha = 0xff000000u;
        for (uint32_t word : c.word)
            alpha &= word;
        if (alpha >= 0xff000000u) continue;
        for (int i = 0; i < chunk; ++i)
            if (c.word[i] < 0xff000000u)
                applyGeneral(reinterpret_cast<const uint8_t*>(&c.word[i]), dst + 4 * (start + i),
                             1);
    }
    applyGeneral(src + 4 * start, dst + 4 * start, n - start);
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
