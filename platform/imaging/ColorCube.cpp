#include "platform/imaging/ColorCube.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace duet {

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
}

namespace {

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

} // namespace

void ColorCube::apply(const uint8_t* src, uint8_t* dst, int n) const {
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
