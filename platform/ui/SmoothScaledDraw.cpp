#include "platform/ui/SmoothScaledDraw.h"

#include "platform/base/ParallelFor.h"
#include "platform/graphics/VectorUnits.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DUET_SCALE_AVX2 1
#define DUET_AVX2 __attribute__((target("avx2")))
#endif

namespace duet {

namespace {

// Two 8-bit components in each of the two halves of a pixel, mixed in 1/256ths.
inline uint32_t interpolate256(uint32_t x, uint32_t a, uint32_t y, uint32_t b) {
    uint32_t t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t >> 8) & 0xff00ff;
    uint32_t u = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    return (u & 0xff00ff00) | t;
}

// Every component times a / 255, rounded.
inline uint32_t byteMul(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint32_t u = ((x >> 8) & 0xff00ff) * a;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return u | t;
}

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
        uint32_t s = interpolate256(mixed[c.first[k]], 256 - w, mixed[c.second[k]], w);
        if (opacity < 255) s = byteMul(s, opacity);
        out[k] = s + byteMul(out[k], 255 - (s >> 24));
    }
}

#ifdef DUET_SCALE_AVX2
// The plain functions' arithmetic eight pixels at a time. Each product of a component and
// a weight fits its 16-bit half, so 16-bit multiplies give the plain code's 32-bit results.
DUET_AVX2 inline __m256i bothHalves(__m256i w) {
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}

DUET_AVX2 inline __m256i interpolate8(__m256i x, __m256i a, __m256i y, __m256i b) {
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(x, low), a),
                                 _mm256_mullo_epi16(_mm256_and_si256(y, low), b));
    __m256i u = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(x, 8), a),
                                 _mm256_mullo_epi16(_mm256_srli_epi16(y, 8), b));
    return _mm256_or_si256(_mm256_andnot_si256(low, u), _mm256_srli_epi16(t, 8));
}

DUET_AVX2 inline __m256i byteMul8(__m256i x, __m256i a) {
    const __m256i low = _mm256_set1_epi32(0x00ff00ff), half = _mm256_set1_epi16(0x80);
    __m256i t = _mm256_mullo_epi16(_mm256_and_si256(x, low), a);
    t = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), half), 8);
    __m256i u = _mm256_mullo_epi16(_mm256_srli_epi16(x, 8), a);
    u = _mm256_add_epi16(_mm256_add_epi16(u, _mm256_srli_epi16(u, 8)), half);
    return _mm256_or_si256(_mm256_andnot_si256(low, u), t);
}

DUET_AVX2 void mixRowsAvx2(const uint32_t* top, const uint32_t* bottom, uint32_t* mixed,
                           int from, int to, uint32_t weight) {
    const __m256i b = _mm256_set1_epi32(int(weight | weight << 16));
    const __m256i a = _mm256_set1_epi32(int((256 - weight) | (256 - weight) << 16));
    int i = from;
    for (; i + 8 <= to + 1; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mixed + i), interpolate8(x, a, y, b));
    }
    mixRows(top, bottom, mixed, i, to, weight);
}

// Eight pixels by index. An enlarged picture's eight columns lie within eight pixels of
// the first, which one load and a permute fetch; otherwise plain loads (the gather
// instruction runs as slow microcode on many processors).
DUET_AVX2 inline __m256i pick8(const uint32_t* pixels, const int32_t* at, int end) {
    const int base = at[0];
    if (at[7] - base < 8 && base + 8 <= end) {
        const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + base));
        const __m256i index = _mm256_sub_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), _mm256_set1_epi32(base));
        return _mm256_permutevar8x32_epi32(row, index);
    }
    return _mm256_setr_epi32(int(pixels[at[0]]), int(pixels[at[1]]), int(pixels[at[2]]),
                             int(pixels[at[3]]), int(pixels[at[4]]), int(pixels[at[5]]),
                             int(pixels[at[6]]), int(pixels[at[7]]));
}

// `end` is one past the last mixed pixel that may be read.
DUET_AVX2 void blendColumnsAvx2(const uint32_t* mixed, int end, const Columns& c,
                                uint32_t opacity, uint32_t* out) {
    const __m256i full = _mm256_set1_epi32(256), opaque = _mm256_set1_epi32(255);
    const __m256i fade = _mm256_set1_epi32(int(opacity | opacity << 16));
    size_t k = 0;
    for (; k + 8 <= c.size(); k += 8) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&c.weight[k]));
        __m256i s = interpolate8(pick8(mixed, &c.first[k], end),
                                 bothHalves(_mm256_sub_epi32(full, w)),
                                 pick8(mixed, &c.second[k], end), bothHalves(w));
        if (opacity < 255) s = byteMul8(s, fade);
        auto* at = reinterpret_cast<__m256i*>(out + k);
        // Opaque pixels hide what is there, which is then not read (the same sums: what is
        // there counts 0/255 of itself).
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) == -1) {
            _mm256_storeu_si256(at, s);
            continue;
        }
        const __m256i inverse = bothHalves(_mm256_sub_epi32(opaque, alpha));
        _mm256_storeu_si256(at, _mm256_add_epi32(s, byteMul8(_mm256_loadu_si256(at), inverse)));
    }
    blendColumns(mixed, c, k, c.size(), opacity, out);
}
#endif

struct ScaledBlend {
    const QImage& picture;
    uchar* bits; // the device's pixels
    qsizetype stride;
    QRect area;       // the device pixels to paint
    QRectF placed;    // the picture's rectangle in device pixels
    uint32_t opacity; // 0 to 255
    Columns columns;
    bool avx2;

    void row(int y, std::vector<uint32_t>& mixed) const {
        const Tap ty = tapAt(y, placed.top(), picture.height() / placed.height(), picture.height());
        const auto* top = reinterpret_cast<const uint32_t*>(picture.constScanLine(ty.first));
        const auto* bottom = reinterpret_cast<const uint32_t*>(picture.constScanLine(ty.second));
        // The two picture rows are mixed first, over the columns this area reads.
        const int from = columns.first.front(), to = columns.second.back();
        auto* out = reinterpret_cast<uint32_t*>(bits + stride * y) + area.left();
#ifdef DUET_SCALE_AVX2
        if (avx2) {
            mixRowsAvx2(top, bottom, mixed.data(), from, to, ty.weight);
            return blendColumnsAvx2(mixed.data(), to + 1, columns, opacity, out);
        }
#endif
        mixRows(top, bottom, mixed.data(), from, to, ty.weight);
        blendColumns(mixed.data(), columns, 0, columns.size(), opacity, out);
    }
};

// The device pixels a rectangle covers, as the painter rounds its edges: from the pixel
// nearest each edge, a centre on the left or top edge falling outside.
QRect coveredPixels(const QRectF& r) {
    auto edge = [](double v) { return int(std::floor(v + 0.5)); };
    return QRect(QPoint(edge(r.left()), edge(r.top())),
                 QPoint(edge(r.right()) - 1, edge(r.bottom()) - 1));
}

bool isSurfaceFormat(QImage::Format f) {
    return f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB32;
}

// The part of the device the painter may paint, when it is one rectangle.
std::optional<QRect> deviceClip(QPainter& painter, const QImage& device) {
    QRect clip = device.rect();
    const QRegion system = painter.paintEngine()->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() > 1) return std::nullopt;
        clip &= system.boundingRect();
    }
    if (painter.hasClipping()) {
        if (painter.clipRegion().rectCount() > 1) return std::nullopt;
        // The bounds in floating point: the clip region is in whole units of the painter's
        // scaled space, which would lose device pixels at its edges.
        const QRectF set = painter.deviceTransform().mapRect(painter.clipBoundingRect());
        auto edge = [](double v) { return int(std::lround(v)); };
        clip &= QRect(QPoint(edge(set.left()), edge(set.top())),
                      QPoint(edge(set.right()) - 1, edge(set.bottom()) - 1));
    }
    return clip;
}

// The picture of the window surface the painter paints on, when our kernel can paint
// the picture there: enlarged. A shrunk picture reads more than two columns a pixel, which
// the painter filters better, and one at its size the painter copies to the nearest pixel.
QImage* surfaceFor(QPainter& painter, const QImage& picture, const QRectF& placed) {
    constexpr double tolerance = 1e-3;
    if (placed.width() < picture.width() + tolerance ||
        placed.height() < picture.height() + tolerance)
        return nullptr;
    QPaintDevice* surface = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform transform = painter.deviceTransform();
    if (!surface || surface->devType() != QInternal::Image || picture.isNull() ||
        !isSurfaceFormat(picture.format()) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0)
        return nullptr;
    auto* device = static_cast<QImage*>(surface);
    return isSurfaceFormat(device->format()) ? device : nullptr;
}

} // namespace

void drawScaledSmoothly(QPainter& painter, const QRectF& target, const QImage& picture) {
    const QRectF placed = painter.deviceTransform().mapRect(target);
    QImage* device = surfaceFor(painter, picture, placed);
    const std::optional<QRect> clip = device ? deviceClip(painter, *device) : std::nullopt;
    if (!clip) {
        painter.drawImage(target, picture);
        return;
    }
    ScaledBlend blend{picture,
                      device->bits(),
                      device->bytesPerLine(),
                      coveredPixels(placed) & *clip,
                      placed,
                      uint32_t(std::lround(std::clamp(painter.opacity(), 0.0, 1.0) * 255)),
                      {},
                      vectorUnits() >= VectorUnits::avx2};
    if (blend.area.isEmpty() || blend.opacity == 0) return;
    for (int x = blend.area.left(); x <= blend.area.right(); ++x)
        blend.columns.add(tapAt(x, placed.left(), picture.width() / placed.width(), picture.width()));
    constexpr int rowsPerTask = 32;
    parallelFor(blend.area.top(), blend.area.bottom() + 1, rowsPerTask, [&](int begin, int end) {
        std::vector<uint32_t> mixed(size_t(picture.width()));
        for (int y = begin; y < end; ++y)
            blend.row(y, mixed);
    });
}

} // namespace duet
