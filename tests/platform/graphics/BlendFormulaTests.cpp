// Every blend mode of the canvas against the formulas of the PDF imaging model, computed
// here in double precision from unpremultiplied colours, over opaque, half-transparent and
// transparent pixels at several opacities.
#include "platform/graphics/BlendKernels.h"
#include "platform/graphics/BlendMode.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/VectorUnits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace duet {
namespace {

using Rgb = std::array<double, 3>;
struct Px {
    double r, g, b, a; // premultiplied, 0...1
};

double lum(const Rgb& c) {
    return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
}

Rgb clipColor(Rgb c) {
    double l = lum(c), n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
    for (auto& v : c) {
        if (n < 0) v = l + (v - l) * l / (l - n);
    }
    x = std::max({c[0], c[1], c[2]});
    for (auto& v : c) {
        if (x > 1) v = l + (v - l) * (1 - l) / (x - l);
    }
    return c;
}

Rgb setLum(Rgb c, double l) {
    double d = l - lum(c);
    for (auto& v : c)
        v += d;
    return clipColor(c);
}

double sat(const Rgb& c) {
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

// SetSat as the model states it: the largest channel becomes s, the smallest 0, the middle
// one in proportion.
Rgb setSat(Rgb c, double s) {
    std::array<int, 3> i = {0, 1, 2};
    std::sort(i.begin(), i.end(), [&](int a, int b) { return c[a] < c[b]; });
    Rgb out{};
    if (c[i[2]] > c[i[0]]) {
        out[i[1]] = (c[i[1]] - c[i[0]]) * s / (c[i[2]] - c[i[0]]);
        out[i[2]] = s;
    }
    return out;
}

double separable(BlendMode m, double cb, double cs) {
    switch (m) {
    case BlendMode::Normal:
        return cs;
    case BlendMode::Multiply:
        return cb * cs;
    case BlendMode::Screen:
        return cb + cs - cb * cs;
    case BlendMode::Overlay:
        return separable(BlendMode::HardLight, cs, cb);
    case BlendMode::Darken:
        return std::min(cb, cs);
    case BlendMode::Lighten:
        return std::max(cb, cs);
    case BlendMode::ColorDodge:
        return cb == 0 ? 0 : (cs >= 1 ? 1 : std::min(1.0, cb / (1 - cs)));
    case BlendMode::ColorBurn:
        return cb >= 1 ? 1 : (cs <= 0 ? 0 : 1 - std::min(1.0, (1 - cb) / cs));
    case BlendMode::HardLight:
        return cs <= 0.5 ? separable(BlendMode::Multiply, cb, 2 * cs)
                         : separable(BlendMode::Screen, cb, 2 * cs - 1);
    case BlendMode::SoftLight: {
        if (cs <= 0.5) return cb - (1 - 2 * cs) * cb * (1 - cb);
        double d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
        return cb + (2 * cs - 1) * (d - cb);
    }
    case BlendMode::Difference:
        return std::abs(cb - cs);
    case BlendMode::Exclusion:
        return cb + cs - 2 * cb * cs;
    default:
        return 0;
    }
}

Rgb nonSeparable(BlendMode m, const Rgb& cb, const Rgb& cs) {
    switch (m) {
    case BlendMode::Hue:
        return setLum(setSat(cs, sat(cb)), lum(cb));
    case BlendMode::Saturation:
        return setLum(setSat(cb, sat(cs)), lum(cb));
    case BlendMode::Color:
        return setLum(cs, lum(cb));
    default:
        return setLum(cb, lum(cs)); // luminosity
    }
}

// The expected result of drawing source s at opacity alpha over backdrop b.
Px reference(BlendMode m, Px s, Px b, double alpha) {
    s = {s.r * alpha, s.g * alpha, s.b * alpha, s.a * alpha};
    if (m == BlendMode::PlusLighter)
        return {std::min(1.0, s.r + b.r), std::min(1.0, s.g + b.g), std::min(1.0, s.b + b.b),
                std::min(1.0, s.a + b.a)};
    if (m == BlendMode::PlusDarker) {
        double ra = std::min(1.0, s.a + b.a);
        auto f = [&](double sc, double bc) {
            return std::max(0.0, ra - ((b.a - bc) + (s.a - sc)));
        };
        return {f(s.r, b.r), f(s.g, b.g), f(s.b, b.b), ra};
    }
    if (m == BlendMode::SourceIn) return {s.r * b.a, s.g * b.a, s.b * b.a, s.a * b.a};

    auto un = [](double c, double a) { return a > 0 ? std::min(1.0, c / a) : 0.0; };
    Rgb cs = {un(s.r, s.a), un(s.g, s.a), un(s.b, s.a)},
        cb = {un(b.r, b.a), un(b.g, b.a), un(b.b, b.a)};
    Rgb blended;
    if (isNonSeparable(m))
        blended = nonSeparable(m, cb, cs);
    else
        for (int c = 0; c < 3; ++c)
            blended[c] = separable(m, cb[c], cs[c]);
    Rgb sp = {s.r, s.g, s.b}, bp = {b.r, b.g, b.b};
    Px out{};
    double* o[3] = {&out.r, &out.g, &out.b};
    for (int c = 0; c < 3; ++c)
        *o[c] = (1 - s.a) * bp[c] + (1 - b.a) * sp[c] + s.a * b.a * blended[c];
    out.a = s.a + b.a - s.a * b.a;
    return out;
}

// A row of pixel pairs that covers the interesting corners: black, white, mid greys,
// saturated colours, transparent and half-transparent pixels on either side, and random ones.
std::vector<std::pair<std::array<uint8_t, 4>, std::array<uint8_t, 4>>> pixelPairs() {
    std::vector<std::array<uint8_t, 4>> samples = {
        {0, 0, 0, 255},       {255, 255, 255, 255}, {128, 128, 128, 255}, {255, 0, 0, 255},
        {0, 200, 60, 255},    {30, 60, 220, 255},   {0, 0, 0, 0},         {64, 32, 16, 128},
        {100, 100, 100, 100}, {10, 120, 40, 128},   {200, 180, 20, 255},  {3, 2, 1, 4},
    };
    std::vector<std::pair<std::array<uint8_t, 4>, std::array<uint8_t, 4>>> pairs;
    for (const auto& s : samples)
        for (const auto& b : samples)
            pairs.push_back({s, b});
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        std::array<uint8_t, 4> s, b;
        s[3] = uint8_t(rng() % 256), b[3] = uint8_t(i % 3 == 0 ? 255 : rng() % 256);
        for (int c = 0; c < 3; ++c)
            s[c] = uint8_t(rng() % (s[3] + 1)), b[c] = uint8_t(rng() % (b[3] + 1));
        pairs.push_back({s, b});
    }
    return pairs;
}

// Opaque photographs take shortcuts through the kernels (whole runs of opaque pixels), so
// they get a table of their own, long enough to fill several runs and a ragged tail.
std::vector<std::pair<std::array<uint8_t, 4>, std::array<uint8_t, 4>>> opaquePairs() {
    std::vector<std::pair<std::array<uint8_t, 4>, std::array<uint8_t, 4>>> pairs;
    std::mt19937 rng(11);
    const uint8_t corners[] = {0, 1, 127, 128, 254, 255};
    for (uint8_t a : corners)
        for (uint8_t b : corners)
            pairs.push_back({{a, b, a, 255}, {b, a, uint8_t(255 - a), 255}});
    for (int i = 0; i < 300; ++i) {
        std::array<uint8_t, 4> s{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
        std::array<uint8_t, 4> b{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
        pairs.push_back({s, b});
    }
    return pairs;
}

Bitmap rowOf(const std::vector<std::array<uint8_t, 4>>& pixels) {
    Bitmap b(int(pixels.size()), 1);
    for (size_t i = 0; i < pixels.size(); ++i)
        std::copy(pixels[i].begin(), pixels[i].end(), b.row(0) + 4 * i);
    return b;
}

using Pairs = std::vector<std::pair<std::array<uint8_t, 4>, std::array<uint8_t, 4>>>;

// Opaque pixel pairs that meet every backdrop byte with every source byte in each channel,
// the three channels in different combinations so the non-separable modes see varied hues.
Pairs everyOpaqueBytePair() {
    Pairs pairs;
    for (int i = 0; i < 65536; ++i) {
        uint8_t lo = uint8_t(i), hi = uint8_t(i >> 8), mix = uint8_t(i * 7 + (i >> 8));
        pairs.push_back({{lo, hi, mix, 255}, {hi, mix, lo, 255}});
    }
    return pairs;
}

// Checks a blended row against the model: each pixel moves from the backdrop towards the
// reference result by its coverage (all the way without one).
void expectModel(BlendMode mode, const Pairs& pairs, double alpha, const uint8_t* coverage,
                 const uint8_t* got) {
    auto f = [](const std::array<uint8_t, 4>& p) {
        return Px{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
    };
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto& [s, b] = pairs[i];
        Px want = reference(mode, f(s), f(b), alpha);
        double k = coverage ? coverage[i] / 255.0 : 1.0;
        double w[4] = {want.r, want.g, want.b, want.a};
        for (int c = 0; c < 4; ++c) {
            double expected = b[c] + k * (w[c] * 255.0 - b[c]);
            ASSERT_NEAR(got[4 * i + c], expected, 1.51)
                << blendModeName(mode) << " alpha " << alpha << " pixel " << i << " channel " << c
                << " coverage " << k * 255.0 << " src (" << int(s[0]) << "," << int(s[1]) << ","
                << int(s[2]) << "," << int(s[3]) << ") dst (" << int(b[0]) << "," << int(b[1])
                << "," << int(b[2]) << "," << int(b[3]) << ")";
        }
    }
}

// Draws the sources of pairs over their backdrops on a one-row canvas and checks the result.
void expectCanvasMatchesModel(BlendMode mode, const Pairs& pairs, double alpha) {
    std::vector<std::array<uint8_t, 4>> src, dst;
    for (const auto& [s, b] : pairs)
        src.push_back(s), dst.push_back(b);
    Canvas canvas(Size{double(src.size()), 1}, 1.0);
    Rect rect(0, 0, double(src.size()), 1);
    canvas.drawImage(*Image::make(rowOf(dst)), rect);
    canvas.drawImage(*Image::make(rowOf(src)), rect, mode, alpha);
    expectModel(mode, pairs, alpha, nullptr, canvas.bitmap().row(0));
}

class BlendFormulaTest : public ::testing::TestWithParam<BlendMode> {};

TEST_P(BlendFormulaTest, MatchesTheImagingModelAtSeveralOpacities) {
    for (const auto& pairs : {pixelPairs(), opaquePairs()})
        for (double alpha : {1.0, 0.75, 0.5, 0.2, 0.0})
            expectCanvasMatchesModel(GetParam(), pairs, alpha);
}

// The opaque shortcuts rewrite the formulas (no unpremultiplying, a divide-free or
// branch-free form); every byte pair catches a wrong edge such as a white source in color
// dodge or the knee of soft light.
// Opaque runs take hand-vectorised kernels where the processor has them, and the plain
// code elsewhere; both are checked here.
TEST_P(BlendFormulaTest, EveryOpaqueBytePairMatchesTheModel) {
    Pairs pairs = everyOpaqueBytePair();
    for (VectorUnits units : {VectorUnits::plain, VectorUnits::avx2}) {
        VectorUnitsCeiling ceiling(units);
        for (double alpha : {1.0, 0.6})
            expectCanvasMatchesModel(GetParam(), pairs, alpha);
    }
}

// An edge or a clip covers pixels partly: they land between the backdrop and the full
// result, on opaque runs and on translucent pixels alike.
TEST_P(BlendFormulaTest, PartialCoverageMovesPixelsPartWayToTheResult) {
    BlendMode mode = GetParam();
    Pairs pairs = opaquePairs();
    for (const auto& p : pixelPairs())
        pairs.push_back(p);
    std::mt19937 rng(5);
    std::vector<uint8_t> coverage(pairs.size());
    const uint8_t corners[] = {0, 255, 1, 128};
    for (size_t i = 0; i < coverage.size(); ++i)
        coverage[i] = i % 8 < 4 ? corners[i % 4] : uint8_t(rng());
    std::vector<uint8_t> src(4 * pairs.size()), dst(4 * pairs.size());
    for (double alpha : {1.0, 0.5}) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            std::copy(pairs[i].first.begin(), pairs[i].first.end(), src.begin() + 4 * i);
            std::copy(pairs[i].second.begin(), pairs[i].second.end(), dst.begin() + 4 * i);
        }
        blendRow(mode, src.data(), dst.data(), int(pairs.size()), float(alpha), coverage.data());
        expectModel(mode, pairs, alpha, coverage.data(), dst.data());
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, BlendFormulaTest, ::testing::ValuesIn(kAllBlendModes),
                         [](const auto& info) {
                             std::string name(blendModeName(info.param));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(BlendFormula, FullyTransparentSourceLeavesEveryModeButSourceInUnchanged) {
    Bitmap backdrop = rowOf({{10, 20, 30, 255}, {40, 20, 10, 128}});
    ImagePtr clear = Image::make(rowOf({{0, 0, 0, 0}, {0, 0, 0, 0}}));
    for (BlendMode mode : kAllBlendModes) {
        Canvas canvas(Size{2, 1}, 1.0);
        canvas.drawImage(*Image::make(backdrop), Rect(0, 0, 2, 1));
        canvas.drawImage(*clear, Rect(0, 0, 2, 1), mode, 1.0);
        if (mode == BlendMode::SourceIn)
            EXPECT_EQ(canvas.bitmap(), Bitmap(2, 1)) << "source in keeps only the source";
        else
            EXPECT_EQ(canvas.bitmap(), backdrop) << blendModeName(mode);
    }
}

TEST(BlendModeNames, RoundTripAndUnknown) {
    for (BlendMode mode : kAllBlendModes) {
        EXPECT_EQ(blendModeFromName(blendModeName(mode)), mode);
        EXPECT_EQ(blendModeFromValue(int32_t(mode)), mode);
    }
    EXPECT_FALSE(blendModeFromName("dissolve"));
    EXPECT_FALSE(blendModeFromValue(16));
}

} // namespace
} // namespace duet
