#include "platform/ui/SmoothScaledDraw.h"

#include "platform/base/ParallelFor.h"
#include "platform/graphics/VectorUnits.h"
#include "platform/ui/PixelArithmetic.h"
#include "platform/ui/SurfaceTarget.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace duet {

namespace {

using namespace pixels;

// Where a device pixel samples the picture along one axis.
struct Tap {
    int first, second;
    uint32_t weight; // of the second, in 1/256ths
};

Tap tapAt(int pixel, double start, double step, int size) {
    const double u = std::clamp((pixel + 0.5 - start) * step - 0.5, 0.0, double(size - 1));
    const int i0 = int(u);
    return {i0, std::min(i0 + 1, size - 1), uint32_t((u - i0) * 256)};
}

// Where each painted column samples the picture, one array a field, as the vector loop
// loads them.
struct Columns {
    std::vector<int32_t> first, second, weight;
    void add(const Tap& t) {
        first.push_back(t.first);
        second.push_back(t.second);
        weight.push_back(int32_t(t.weight));
    }
    size_t size() const { return first.size(); }
};

// The two picture rows mixed: pixel i of `mixed` from pixels i of `top` and `bottom`.
void mixRows(const uint32_t* top, const uint32_t* bottom, uint32_t* mixed, int from, int to,
             uint32_t weight) {
    for (int i = from; i <= to; ++i)
        mixed[i] = interpolate256(top[i], 256 - weight, bottom[i], weight);
}

// Columns [from, to) of a row: each the mixed row between its two taps, at the opacity,
// source-over what is there.
void blendColumns(const uint32_t* mixed, const Columns& c, size_t from, size_t to,
                  uint32_t opacity, uint32_t* out) {
    for (size_t k = from; k < to; ++k) {
        const uint32_t w = uint32_t(c.weight[k]);
        out[k] = over(interpolate256(mixed[c.first[k]], 256 - w, mixed[c.second[k]], w), out[k],
                      opacity);
    }
}

#ifdef DUET_PIXEL_AVX2
DUET_PIXEL_AVX2_FN void mixRowsAvx2(const uint32_t* top, const uint32_t* bottom,
                                    uint32_t* mixed, int from, int to, uint32_t weight) {
    const __m256i b = _mm256_set1_epi32(int(weight | weight << 16));
    const __m256i a = _mm256_set1_epi32(int((256 - weight) | (256 - weight) << 16));
    int i = from;
    for (; i + 8 <= to + 1; i += 8) {
        _mm_prefetch(reinterpret_cast<const char*>(top + i + 256), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(bottom + i + 256), _MM_HINT_T0);
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mixed + i), interpolate8(x, a, y, b));
    }
    mixRows(top, bottom, mixed, i, to, weight);
}

// Eight pixels by index. An enlarged picture's eight columns lie within eight pixels of
// the first, which one load and a permute fetch; otherwise plain loads (the gather
// instruction runs as slow microcode on many processors).
DUET_PIXEL_AVX2_INLINE __m256i pick8(const uint32_t* row, const int32_t* at, int end) {
    const int base = at[0];
    if (at[7] - base < 8 && base + 8 <= end) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
        const __m256i index = _mm256_sub_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), _mm256_set1_epi32(base));
        return _mm256_permutevar8x32_epi32(eight, index);
    }
    return _mm256_setr_epi32(int(row[at[0]]), int(row[at[1]]), int(row[at[2]]), int(row[at[3]]),
                             int(row[at[4]]), int(row[at[5]]), int(row[at[6]]), int(row[at[7]]));
}

// `end` is one past the last mixed pixel that may be read.
DUET_PIXEL_AVX2_FN void blendColumnsAvx2(const uint32_t* mixed, int end, const Columns& c,
                                         uint32_t opacity, uint32_t* out) {
    const __m256i full = _mm256_set1_epi32(256);
    const __m256i fade = _mm256_set1_epi32(int(opacity | opacity << 16));
    size_t k = 0;
    for (; k + 8 <= c.size(); k += 8) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&c.weight[k]));
        __m256i s = interpolate8(pick8(mixed, &c.first[k], end),
                                 bothHalves(_mm256_sub_epi32(full, w)),
                                 pick8(mixed, &c.second[k], end), bothHalves(w));
        if (opacity < 255) s = byteMul8(s, fade);
        // What is there is read a kilobyte ahead: fetched on demand, the reads stall.
        _mm_prefetch(reinterpret_cast<const char*>(out + k + 256), _MM_HINT_T0);
        over8(s, out + k);
    }
    blendColumns(mixed, c, k, c.size(), opacity, out);
}
#endif

struct ScaledBlend {
    const QImage& picture;
    SurfaceTarget target;
    QRect area; // the device pixels to paint
    Columns columns;
    bool avx2;

    void row(int y, std::vector<uint32_t>& mixed) const {
        const QRectF& placed = target.placed;
        const Tap ty = tapAt(y, placed.top(), picture.height() / placed.height(), picture.height());
        const auto* top = reinterpret_cast<const uint32_t*>(picture.constScanLine(ty.first));
        const auto* bottom = reinterpret_cast<const uint32_t*>(picture.constScanLine(ty.second));
        // The two picture rows are mixed first, over the columns this area reads.
        const int from = columns.first.front(), to = columns.second.back();
        uint32_t* out = target.row(y) + area.left();
#ifdef DUET_PIXEL_AVX2
        if (avx2) {
            mixRowsAvx2(top, bottom, mixed.data(), from, to, ty.weight);
            return blendColumnsAvx2(mixed.data(), to + 1, columns, target.opacity, out);
        }
#endif
        mixRows(top, bottom, mixed.data(), from, to, ty.weight);
        blendColumns(mixed.data(), columns, 0, columns.size(), target.opacity, out);
    }
};

// Enlarged: a shrunk picture reads more than two columns a pixel, which the painter
// filters better, and one at its size the painter copies to the nearest pixel.
bool isEnlarged(const QRectF& placed, const QImage& picture) {
    constexpr double tolerance = 1e-3;
    return placed.width() >= picture.width() + tolerance &&
           placed.height() >= picture.height() + tolerance;
}

} // namespace

void drawScaledSmoothly(QPainter& painter, const QRectF& target, const QImage& picture) {
    std::optional<SurfaceTarget> surface;
    if (!picture.isNull() && isSurfaceFormat(picture.format()))
        surface = surfaceTarget(painter, target);
    // One clip rectangle: the columns' taps are worked out once for the area.
    if (!surface || surface->areas.size() > 1 || !isEnlarged(surface->placed, picture)) {
        painter.drawImage(target, picture);
        return;
    }
    if (surface->areas.empty() || surface->opacity == 0) return;
    ScaledBlend blend{picture, *surface, surface->areas.front(), {},
                      vectorUnits() >= VectorUnits::avx2};
    const QRect& area = blend.area;
    const QRectF& placed = surface->placed;
    for (int x = area.left(); x <= area.right(); ++x)
        blend.columns.add(tapAt(x, placed.left(), picture.width() / placed.width(), picture.width()));
    constexpr int rowsPerTask = 32;
    parallelFor(area.top(), area.bottom() + 1, rowsPerTask, [&](int begin, int end) {
        std::vector<uint32_t> mixed(size_t(picture.width()));
        for (int y = begin; y < end; ++y)
            blend.row(y, mixed);
    });
}

} // namespace duet
