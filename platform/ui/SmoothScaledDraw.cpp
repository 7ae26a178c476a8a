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

// Where a device pixel samples the picture along one axis. Unlike BilinearTap the weight
// is truncated, as the painter's smooth scaling takes it: a frame drawn here must look as
// the painter's first drawing of the same picture did.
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
                  uint32_t opacity, const uint32_t* under, uint32_t* out) {
    for (size_t k = from; k < to; ++k) {
        const uint32_t w = uint32_t(c.weight[k]);
        out[k] = over(interpolate256(mixed[c.first[k]], 256 - w, mixed[c.second[k]], w),
                      under[k], opacity);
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
                                         uint32_t opacity, const uint32_t* under,
                                         uint32_t* out) {
    const __m256i full = _mm256_set1_epi32(256);
    const __m256i fade = _mm256_set1_epi32(int(opacity | opacity << 16));
    size_t k = 0;
    for (; k + 8 <= c.size(); k += 8) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&c.weight[k]));
        __m256i s = interpolate8(pick8(mixed, &c.first[k], end),
                                 bothHalves(_mm256_sub_epi32(full, w)),
                                 pick8(mixed, &c.second[k], end), bothHalves(w));
        if (opacity < 255) s = byteMul8(s, fade);
        // What is beneath is read a kilobyte ahead: fetched on demand, the reads stall.
        _mm_prefetch(reinterpret_cast<const char*>(under + k + 256), _MM_HINT_T0);
        over8(s, under + k, out + k);
    }
    blendColumns(mixed, c, k, c.size(), opacity, under, out);
}
#endif

// A picture beneath the stretched one, landing one to one on the surface: read in place of
// what the surface holds, so it is drawn in the same pass.
struct Beneath {
    const QImage* picture = nullptr;
    QPoint origin; // its top left in device pixels
    QRect area;    // the device pixels it paints
    const uint32_t* row(int y) const {
        return reinterpret_cast<const uint32_t*>(picture->constScanLine(y - origin.y())) -
               origin.x();
    }
};

struct ScaledBlend {
    const QImage& picture;
    SurfaceTarget target;
    QRect area; // the device pixels to paint
    Columns columns;
    bool avx2;
    Beneath beneath;

    // One row of the area, blended over what the surface holds or over the picture beneath.
    void row(int y, std::vector<uint32_t>& mixed) const {
        uint32_t* out = target.row(y);
        if (!beneath.picture) return stretch(y, mixed, out + area.left(), out + area.left());
        const QRect& b = beneath.area;
        const uint32_t* under = beneath.row(y);
        if (y < area.top() || y > area.bottom())
            return copy(under, out, b.left(), b.right() + 1);
        copy(under, out, b.left(), area.left());
        copy(under, out, area.right() + 1, b.right() + 1);
        stretch(y, mixed, under + area.left(), out + area.left());
    }

    static void copy(const uint32_t* from, uint32_t* to, int begin, int end) {
        if (end > begin) std::copy(from + begin, from + end, to + begin);
    }

    void stretch(int y, std::vector<uint32_t>& mixed, const uint32_t* under, uint32_t* out) const {
        const QRectF& placed = target.placed;
        const Tap ty = tapAt(y, placed.top(), picture.height() / placed.height(), picture.height());
        const auto* top = reinterpret_cast<const uint32_t*>(picture.constScanLine(ty.first));
        const auto* bottom = reinterpret_cast<const uint32_t*>(picture.constScanLine(ty.second));
        // The two picture rows are mixed first, over the columns this area reads.
        const int from = columns.first.front(), to = columns.second.back();
#ifdef DUET_PIXEL_AVX2
        if (avx2) {
            mixRowsAvx2(top, bottom, mixed.data(), from, to, ty.weight);
            return blendColumnsAvx2(mixed.data(), to + 1, columns, target.opacity, under, out);
        }
#endif
        mixRows(top, bottom, mixed.data(), from, to, ty.weight);
        blendColumns(mixed.data(), columns, 0, columns.size(), target.opacity, under, out);
    }

    void run() const {
        const QRect rows = beneath.picture ? beneath.area : area;
        constexpr int rowsPerTask = 32;
        parallelFor(rows.top(), rows.bottom() + 1, rowsPerTask, [&](int begin, int end) {
            std::vector<uint32_t> mixed(size_t(picture.width()));
            for (int y = begin; y < end; ++y)
                row(y, mixed);
        });
    }
};

// Enlarged: a shrunk picture reads more than two columns a pixel, which the painter
// filters better, and one at its size the painter copies to the nearest pixel.
bool isEnlarged(const QRectF& placed, const QImage& picture) {
    constexpr double tolerance = 1e-3;
    return placed.width() >= picture.width() + tolerance &&
           placed.height() >= picture.height() + tolerance;
}

// Our kernel's blend of the picture over `surface`'s single clip rectangle; nothing when
// it is the painter's to draw.
std::optional<ScaledBlend> scaledBlend(QPainter& painter, const QRectF& target,
                                       const QImage& picture) {
    std::optional<SurfaceTarget> surface;
    if (!picture.isNull() && isSurfaceFormat(picture.format()))
        surface = surfaceTarget(painter, target);
    // One clip rectangle: the columns' taps are worked out once for the area.
    if (!surface || surface->clip.size() != 1 || !isEnlarged(surface->placed, picture))
        return std::nullopt;
    ScaledBlend blend{picture, *surface, surface->areas.empty() ? QRect() : surface->areas.front(),
                      {}, vectorUnits() >= VectorUnits::avx2, {}};
    const QRectF& placed = surface->placed;
    for (int x = blend.area.left(); x <= blend.area.right(); ++x)
        blend.columns.add(tapAt(x, placed.left(), picture.width() / placed.width(), picture.width()));
    return blend;
}

} // namespace

void drawScaledSmoothly(QPainter& painter, const QRectF& target, const QImage& picture) {
    std::optional<ScaledBlend> blend = scaledBlend(painter, target, picture);
    if (!blend) return painter.drawImage(target, picture);
    if (blend->area.isEmpty() || blend->target.opacity == 0) return;
    blend->run();
}

bool drawScaledSmoothlyOver(QPainter& painter, const QRectF& target, const QImage& picture,
                            const QRectF& beneathInDevice, const QImage& beneath) {
    std::optional<ScaledBlend> blend = scaledBlend(painter, target, picture);
    if (!blend || !isSurfaceFormat(beneath.format()) ||
        !isPictureSize(beneathInDevice, beneath) || blend->target.opacity == 0)
        return false;
    Beneath& b = blend->beneath;
    b.picture = &beneath;
    b.origin = roundedTopLeft(beneathInDevice);
    b.area = QRect(b.origin, beneath.size()) & blend->target.clip.front();
    // The stretched picture must lie on the one beneath, which paints every pixel it covers.
    if (b.area.isEmpty() || !b.area.contains(blend->area) || blend->area.isEmpty()) return false;
    blend->run();
    return true;
}

} // namespace duet
