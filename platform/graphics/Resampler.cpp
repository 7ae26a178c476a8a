#include "platform/graphics/Resampler.h"

#include "platform/base/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace duet {

namespace {

// The curve is 1 at 0, 0 at 1 and 2, and negative between 1 and 2 (-0.0625 at 1.5). At scale 1
// with a whole-pixel offset it therefore returns the source pixels unchanged.
double cubic(double x) {
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// For each output index along one axis: the first source index and the weights of the
// source pixels that contribute, normalised to sum to one.
struct Taps {
    // The weights for output i start at i * stride; only the first count[i] of them are used.
    int stride = 0;
    std::vector<int> first, count;
    std::vector<float> weights;
    int minSource = 0, maxSource = -1; // the source range any output touches
};

Taps buildTaps(int srcLen, AxisMap m, int start, int n) {
    Taps t;
    // Shrinking to half gives fs = 2 and a support of 4 source pixels each side. Enlarging keeps
    // fs at 1 and the support at 2.
    double inv = 1.0 / m.scale, fs = std::max(1.0, inv), support = 2.0 * fs;
    // The two extra places cover the outward rounding of both ends: with support 2 and u = 0.5 the
    // loop runs from -2 to 3, which is 6 taps.
    t.stride = int(std::ceil(2 * support)) + 2;
    t.first.resize(n), t.count.resize(n), t.weights.assign(size_t(n) * t.stride, 0.f);
    t.minSource = srcLen;
    std::vector<double> w(t.stride);
    for (int i = 0; i < n; ++i) {
        // Maps the output pixel's centre, not its edge, into the source. At scale 0.5 and offset
        // 0, output 0 lands on u = 1, midway between the centres of source pixels 0 and 1.
        double u = (start + i + 0.5 - m.offset) * inv;
        int j0 = int(std::floor(u - support)), j1 = int(std::ceil(u + support));
        int lo = std::clamp(j0, 0, srcLen - 1), hi = std::clamp(j1, 0, srcLen - 1);
        int cnt = hi - lo + 1;
        std::fill(w.begin(), w.begin() + cnt, 0.0);
        double sum = 0;
        for (int j = j0; j <= j1; ++j) {
            double k = cubic((j + 0.5 - u) / fs);
            // Taps beyond the source add their weight to the edge pixel, which is how the edges
            // continue outward. An output wholly outside ends up with that one pixel at full
            // weight.
            w[std::clamp(j, 0, srcLen - 1) - lo] += k;
            sum += k;
        }
        // The sampled weights need not add up to a fixed total, above all when widened, so
        // dividing by their sum keeps a flat colour flat.
        for (int k = 0; k < cnt; ++k)
            t.weights[size_t(i) * t.stride + k] = float(w[k] / sum);
        t.first[i] = lo, t.count[i] = cnt;
        t.minSource = std::min(t.minSource, lo), t.maxSource = std::max(t.maxSource, hi);
    }
    return t;
}

inline uint8_t clampByte(float v) {
    return uint8_t(std::clamp(v + 0.5f, 0.f, 255.f));
}

// A cubic overshoots at sharp edges; keep the result a valid premultiplied pixel.
inline void storePixel(const float acc[4], uint8_t* d) {
    // Colour may not exceed alpha in premultiplied form: an alpha of 100.2 and a red of 104.6 are
    // both stored as 100.
    uint8_t a = clampByte(acc[3]);
    d[0] = std::min(a, clampByte(acc[0]));
    d[1] = std::min(a, clampByte(acc[1]));
    d[2] = std::min(a, clampByte(acc[2]));
    d[3] = a;
}

} // namespace

Bitmap Resampler::resample(const Bitmap& src, AxisMap mx, AxisMap my, int x0, int y0, int w,
                           int h) {
    Bitmap out(w, h, PixelFormat::RGBA8Premultiplied, src.colorSpace());
    if (out.isEmpty() || src.isEmpty() || src.format() != PixelFormat::RGBA8Premultiplied)
        return out;
    Taps tx = buildTaps(src.width(), mx, x0, w);
    Taps ty = buildTaps(src.height(), my, y0, h);

    // Horizontal pass over just the source rows the vertical pass will read, a few rows a
    // chunk so that a band of a picture is spread over every core as a whole picture is.
    int rows = ty.maxSource - ty.minSource + 1;
    Bitmap mid(w, rows, PixelFormat::RGBA8Premultiplied);
    parallelFor(0, rows, 4, [&](int r0, int r1) {
        for (int r = r0; r < r1; ++r) {
            const uint8_t* s = src.row(ty.minSource + r);
            uint8_t* d = mid.row(r);
            for (int i = 0; i < w; ++i) {
                float acc[4] = {0, 0, 0, 0};
                const float* wt = &tx.weights[size_t(i) * tx.stride];
                const uint8_t* p = s + 4 * size_t(tx.first[i]);
                for (int k = 0; k < tx.count[i]; ++k, p += 4)
                    for (int c = 0; c < 4; ++c)
                        acc[c] += wt[k] * p[c];
                storePixel(acc, d + 4 * i);
            }
        }
    });

    parallelFor(0, h, 8, [&](int r0, int r1) {
        std::vector<float> acc(size_t(w) * 4);
        for (int r = r0; r < r1; ++r) {
            std::fill(acc.begin(), acc.end(), 0.f);
            const float* wt = &ty.weights[size_t(r) * ty.stride];
            for (int k = 0; k < ty.count[r]; ++k) {
                const uint8_t* s = mid.row(ty.first[r] + k - ty.minSource);
                float weight = wt[k];
                for (size_t i = 0; i < acc.size(); ++i)
                    acc[i] += weight * s[i];
            }
            uint8_t* d = out.row(r);
            for (int i = 0; i < w; ++i)
                storePixel(&acc[4 * size_t(i)], d + 4 * i);
        }
    });
    return out;
}

Bitmap Resampler::resize(const Bitmap& src, int width, int height) {
    // This comes before the scales are computed because they divide by the source's size.
    if (src.isEmpty() || width <= 0 || height <= 0) return Bitmap();
    return resample(src, {double(width) / src.width(), 0}, {double(height) / src.height(), 0}, 0, 0,
                    width, height);
}

void sampleBilinear(const Bitmap& src, float u, float v, uint8_t out[4]) {
    // Pixel centres lie at half-integers, so u = 2.5 gives fx = 2 and ax = 0, which reads pixel 2
    // alone.
    float fx = u - 0.5f, fy = v - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float ax = fx - x0, ay = fy - y0;
    int w = src.width(), h = src.height();
    // The source must have at least one pixel, or the clamp's upper limit falls below 0. Past an
    // edge both neighbours become the same pixel, so the fraction no longer matters.
    int xa = std::clamp(x0, 0, w - 1), xb = std::clamp(x0 + 1, 0, w - 1);
    int ya = std::clamp(y0, 0, h - 1), yb = std::clamp(y0 + 1, 0, h - 1);
    const uint8_t *p00 = src.row(ya) + 4 * xa, *p01 = src.row(ya) + 4 * xb;
    const uint8_t *p10 = src.row(yb) + 4 * xa, *p11 = src.row(yb) + 4 * xb;
    for (int c = 0; c < 4; ++c) {
        float top = p00[c] + ax * (p01[c] - p00[c]);
        float bottom = p10[c] + ax * (p11[c] - p10[c]);
        // A blend of bytes stays within 0 to 255, so rounding needs no clamp here, unlike with the
        // cubic.
        out[c] = uint8_t(top + ay * (bottom - top) + 0.5f);
    }
}

} // namespace duet
