// Filters that restyle the picture by position: crystallize, CMYK halftone and vignette.
#include "platform/base/ParallelFor.h"
#include "platform/imaging/FilterDefinition.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/KernelClones.h"
#include "platform/imaging/KernelOutput.h"
#include "platform/imaging/PointKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace duet {

namespace {

constexpr double pi = 3.14159265358979323846;

// floor() without a library call: the baseline x86-64 instruction set has no rounding
// instruction, and these kernels take several floors per pixel.
inline double fastFloor(double x) {
    if (!(std::abs(x) < 1e15)) return std::floor(x);
    double t = double(int64_t(x));
    return t > x ? t - 1 : t;
}

// A stable pseudo-random number in [0, 1) for a grid cell, so cells never move between renders.
double cellNoise(int64_t i, int64_t j, uint32_t salt) {
    uint64_t h = uint64_t(i) * 0x9E3779B97F4A7C15ull ^ uint64_t(j) * 0xC2B2AE3D27D4EB4Full ^ salt;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return double(h >> 11) / double(1ull << 53);
}

// The nine seeds a run of pixels chooses among: their x, their squared distance from the
// row, and the input's colour under them.
struct CrystalCandidates {
    double x[9], dy2[9];
    uint32_t colour[9];
};

// The candidates of grid column ci, given a row's seeds and their colours for the three grid
// rows around it, one grid row after another: the column's own seeds and its neighbours'.
CrystalCandidates candidatesAround(const std::vector<Point>& seeds,
                                   const std::vector<uint32_t>& colours, size_t ci, double py) {
    const size_t columns = seeds.size() / 3;
    CrystalCandidates c;
    size_t at = 0;
    for (size_t dj = 0; dj < 3; ++dj)
        for (size_t k = dj * columns + ci - 1; k <= dj * columns + ci + 1; ++k, ++at) {
            c.x[at] = seeds[k].x;
            c.dy2[at] = (seeds[k].y - py) * (seeds[k].y - py);
            c.colour[at] = colours[k];
        }
    return c;
}

// Each pixel of a run the colour of its nearest candidate, the first of equals winning.
void nearestSeeds(const CrystalCandidates& c, double x0, int n, uint8_t* dst) {
    for (int i = 0; i < n; ++i) {
        double px = x0 + i;
        double best = (c.x[0] - px) * (c.x[0] - px) + c.dy2[0];
        uint32_t colour = c.colour[0];
        for (int k = 1; k < 9; ++k) {
            double d = (c.x[k] - px) * (c.x[k] - px) + c.dy2[k];
            if (d < best) best = d, colour = c.colour[k];
        }
        std::memcpy(dst + 4 * i, &colour, 4);
    }
}

// Crystallize: one seed per grid square of side `radius`, jittered inside it; every pixel
// takes the colour of the input under its nearest seed, so each cell is flat.
struct Crystallize {
    double size;
    Point center;

    Point seed(int64_t i, int64_t j) const {
        return {center.x + (double(i) + cellNoise(i, j, 1)) * size,
                center.y + (double(j) + cellNoise(i, j, 2)) * size};
    }

    int64_t gridColumn(double px) const { return int64_t(fastFloor((px - center.x) / size)); }

    // The end of the run of pixels from i (of a row starting at column xs) that fall in grid
    // column col: where the column's right edge says, nudged until gridColumn agrees, so
    // that a rounding at the edge assigns no pixel differently than pixel by pixel.
    int runEnd(int64_t col, int xs, int i, int n) const {
        double edge = center.x + double(col + 1) * size - xs - 0.5;
        int end = int(std::clamp(std::ceil(edge), double(i + 1), double(n)));
        while (end > i + 1 && gridColumn(xs + end - 1 + 0.5) != col)
            --end;
        while (end < n && gridColumn(xs + end + 0.5) == col)
            ++end;
        return end;
    }

    // Row y of the output from column xs to xs + n - 1: each pixel the colour of the input
    // under its nearest seed. The seeds of the three grid rows around the row, and their
    // colours, are worked out once for the whole row.
    void renderRow(const Bitmap& input, int xs, int n, int y, uint8_t* dst) const {
        double py = y + 0.5;
        auto cj = int64_t(fastFloor((py - center.y) / size));
        int64_t first = gridColumn(xs + 0.5) - 1, last = gridColumn(xs + n - 0.5) + 1;
        size_t columns = size_t(last - first + 1);
        std::vector<Point> seeds(3 * columns);
        std::vector<uint32_t> colours(seeds.size());
        int w = input.width(), h = input.height();
        for (size_t dj = 0; dj < 3; ++dj)
            for (size_t k = 0; k < columns; ++k) {
                Point s = seed(first + int64_t(k), cj - 1 + int64_t(dj));
                int sx = std::clamp(int(fastFloor(s.x)), 0, w - 1);
                int sy = std::clamp(int(fastFloor(s.y)), 0, h - 1);
                seeds[dj * columns + k] = s;
                std::memcpy(&colours[dj * columns + k], input.row(sy) + 4 * sx, 4);
            }
        // Pixels of one grid column share their nine candidate seeds: those of the column
        // and its neighbours, in the three grid rows.
        int i = 0;
        while (i < n) {
            int64_t col = gridColumn(xs + i + 0.5);
            int end = runEnd(col, xs, i, n);
            nearestSeeds(candidatesAround(seeds, colours, size_t(col - first), py), xs + i + 0.5,
                         end - i, dst + 4 * i);
            i = end;
        }
    }
};

std::shared_ptr<const ImageSource> crystallizeOutput(std::shared_ptr<const Bitmap> input,
                                                     const FilterParameters& p) {
    Crystallize cells{std::max(1.0, p.number(kCIInputRadiusKey)), p.point(kCIInputCenterKey)};
    return std::make_shared<KernelOutput>(
        extentOf(*input), [input, cells](Bitmap& out, int x0, int y0) {
            forEachInputRow(*input, out, x0, y0, [&](const uint8_t*, uint8_t* dst, int n, int y) {
                cells.renderRow(*input, std::max(0, x0), n, y, dst);
            });
        });
}

// CMYK halftone: the colour separated into cyan, magenta, yellow and black, each printed as
// a screen of round dots of period `width` at the classic screen angles (15, 75, 0 and 45
// degrees plus the filter's angle), whose areas carry the ink amounts.
//
// Pixels go through in chunks of a row, one plain loop per step (inks, each screen's
// cover, the printed colour) so that the compiler vectorises them. Each screen's phase at
// the start of a chunk is worked out in double precision and reduced to one period, so the
// float steps along the chunk stay exact enough however far the picture is from the centre.
constexpr int halftoneChunk = 64;

struct HalftoneScreen {
    double cos, sin; // of the screen angle, over the period
};

struct HalftoneInks {
    float ink[4][halftoneChunk]; // C, M, Y, K
    float cover[4][halftoneChunk];
};

// Small floats only: floor without a library call, which the baseline instruction set lacks.
inline float smallFloor(float x) {
    float t = float(int32_t(x));
    return t > x ? t - 1 : t;
}

DUET_KERNEL_CLONES
void halftoneInks(const uint8_t* src, int n, float gcr, float ucr, HalftoneInks& h) {
    for (int i = 0; i < n; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        float a = float(p >> 24);
        float straight = a > 0 ? 1.0f / a : 0.0f;
        float c = 1 - float(p & 0xff) * straight, m = 1 - float((p >> 8) & 0xff) * straight,
              y = 1 - float((p >> 16) & 0xff) * straight;
        float k = std::min(c, std::min(m, y)) * gcr;
        h.ink[0][i] = c - k * ucr;
        h.ink[1][i] = m - k * ucr;
        h.ink[2][i] = y - k * ucr;
        h.ink[3][i] = k;
    }
}

// How much of each pixel one screen's dots cover, for the chunk's amounts of its ink; u0
// and w0 are the first pixel's place in the screen's grid, du and dw the step per pixel.
DUET_KERNEL_CLONES
void halftoneCover(float u0, float w0, float du, float dw, float invSoftness, const float* ink,
                   int n, float* cover) {
    const float invPi = float(1 / pi);
    for (int i = 0; i < n; ++i) {
        float u = u0 + du * float(i), w = w0 + dw * float(i);
        u -= smallFloor(u) + 0.5f;
        w -= smallFloor(w) + 0.5f;
        float d = std::sqrt(u * u + w * w);
        float r = std::sqrt(std::clamp(ink[i], 0.0f, 1.0f) * invPi);
        cover[i] = std::clamp((r - d) * invSoftness + 0.5f, 0.0f, 1.0f);
    }
}

DUET_KERNEL_CLONES
void halftonePrint(const uint8_t* src, const HalftoneInks& h, int n, uint8_t* dst) {
    for (int i = 0; i < n; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        float a = float(p >> 24);
        float paper = (1 - h.cover[3][i]) * a;
        uint32_t out = p & 0xff000000u;
        for (int c = 0; c < 3; ++c)
            out |= uint32_t((1 - h.cover[c][i]) * paper + 0.5f) << (8 * c);
        std::memcpy(dst + 4 * i, &out, 4);
    }
}

class Halftone {
public:
    Halftone(double width, double angle, double sharpness, double gcr, double ucr, Point center)
        : width_(std::max(1.0, width)), gcr_(float(gcr)), ucr_(float(ucr)), center_(center),
          // Sharpness 1 gives a hard dot edge; lower values a soft one, up to half a period.
          softness_(std::max(1e-3, (1.0 - std::clamp(sharpness, 0.0, 1.0)) * 0.5)) {
        const double offsets[4] = {pi / 12, 5 * pi / 12, 0, pi / 4}; // C, M, Y, K
        for (int i = 0; i < 4; ++i)
            screens_[i] = {std::cos(angle + offsets[i]) / width_,
                           std::sin(angle + offsets[i]) / width_};
    }

    // n pixels of row y from column x (pixel centres at x + 0.5 + i).
    void renderRun(const uint8_t* src, int x, int y, int n, uint8_t* dst) const {
        HalftoneInks h;
        const double dy = y + 0.5 - center_.y;
        for (int start = 0; start < n; start += halftoneChunk) {
            int m = std::min(halftoneChunk, n - start);
            halftoneInks(src + 4 * start, m, gcr_, ucr_, h);
            const double dx = x + start + 0.5 - center_.x;
            for (int k = 0; k < 4; ++k) {
                const HalftoneScreen& s = screens_[k];
                double u = dx * s.cos + dy * s.sin, w = dy * s.cos - dx * s.sin;
                halftoneCover(float(u - std::floor(u)), float(w - std::floor(w)), float(s.cos),
                              float(-s.sin), float(1 / softness_), h.ink[k], m, h.cover[k]);
            }
            halftonePrint(src + 4 * start, h, m, dst + 4 * start);
        }
    }

private:
    double width_;
    float gcr_, ucr_;
    Point center_;
    double softness_;
    HalftoneScreen screens_[4];
};

std::shared_ptr<const ImageSource> halftoneOutput(std::shared_ptr<const Bitmap> input,
                                                  const FilterParameters& p) {
    Halftone screen(p.number(kCIInputWidthKey), p.number(kCIInputAngleKey),
                    p.number(kCIInputSharpnessKey), p.number("inputGCR"), p.number("inputUCR"),
                    p.point(kCIInputCenterKey));
    return std::make_shared<KernelOutput>(extentOf(*input), [input, screen](Bitmap& out, int x0,
                                                                            int y0) {
        forEachInputRow(*input, out, x0, y0, [&](const uint8_t* src, uint8_t* dst, int n, int y) {
            screen.renderRun(src, std::max(0, x0), y, n, dst);
        });
    });
}

// Vignette: colour scaled by 1 - intensity * s, where s is the smoothstep of the distance
// from the centre (in half-diagonals) times the radius: 0 at the centre, and 1 wherever that
// product reaches 1. A negative intensity brightens the edges instead of darkening them.
struct VignetteShape {
    float intensity, radius, cx, cy, halfDiagonal;
};

// Pixels go through in chunks: the factors of a chunk first, then the colours scaled by
// them, two loops of plain arithmetic on whole words that the compiler vectorises.
constexpr int vignetteChunk = 64;

DUET_KERNEL_CLONES
void vignetteFactors(const VignetteShape& v, float dy, float x, int n, float* f) {
    for (int i = 0; i < n; ++i) {
        float dx = (x + float(i)) / v.halfDiagonal;
        float t = std::min(1.0f, std::sqrt(dx * dx + dy * dy) * v.radius);
        f[i] = 1 - v.intensity * t * t * (3 - 2 * t);
    }
}

// Premultiplied colours stay at or below their alpha, however much the edges brighten.
DUET_KERNEL_CLONES
void scaleColours(const uint8_t* src, uint8_t* dst, const float* f, int n) {
    for (int i = 0; i < n; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        float a = float(p >> 24);
        uint32_t out = p & 0xff000000u;
        for (int c = 0; c < 3; ++c) {
            float level = float((p >> (8 * c)) & 0xff);
            out |= uint32_t(std::clamp(level * f[i] + 0.5f, 0.0f, a)) << (8 * c);
        }
        std::memcpy(dst + 4 * i, &out, 4);
    }
}

std::shared_ptr<const ImageSource> vignetteOutput(std::shared_ptr<const Bitmap> input,
                                                  const FilterParameters& p) {
    VignetteShape v;
    v.intensity = float(p.number(kCIInputIntensityKey));
    v.radius = float(std::max(0.0, p.number(kCIInputRadiusKey)));
    v.cx = input->width() / 2.0f, v.cy = input->height() / 2.0f;
    v.halfDiagonal = std::max(std::hypot(v.cx, v.cy), 1.0f);
    return std::make_shared<KernelOutput>(extentOf(*input), [=](Bitmap& out, int x0, int y0) {
        forEachInputRow(*input, out, x0, y0, [&](const uint8_t* src, uint8_t* dst, int n, int y) {
            float dy = (y + 0.5f - v.cy) / v.halfDiagonal;
            float xs = float(std::max(0, x0)) + 0.5f - v.cx;
            float f[vignetteChunk];
            for (int start = 0; start < n; start += vignetteChunk) {
                int m = std::min(vignetteChunk, n - start);
                vignetteFactors(v, dy, xs + float(start), m, f);
                scaleColours(src + 4 * start, dst + 4 * start, f, m);
            }
        });
    });
}

} // namespace

std::vector<FilterDefinition> stylizeFilterDefinitions() {
    return {
        {"CICrystallize",
         {{kCIInputRadiusKey, 20.0, {1, 1e5}}, {kCIInputCenterKey, FilterVector{150, 150}}},
         crystallizeOutput},
        {"CICMYKHalftone",
         {{kCIInputCenterKey, FilterVector{150, 150}},
          {kCIInputWidthKey, 6.0, {1, 1e5}},
          {kCIInputAngleKey, 0.0},
          {kCIInputSharpnessKey, 0.7, {0, 1}},
          {"inputGCR", 1.0, {0, 1}},
          {"inputUCR", 0.5, {0, 1}}},
         halftoneOutput},
        {"CIVignette",
         {{kCIInputIntensityKey, 0.0, {-256, 256}}, {kCIInputRadiusKey, 1.0, {0, 1e6}}},
         vignetteOutput},
    };
}

} // namespace duet
