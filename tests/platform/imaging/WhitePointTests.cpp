// The white-balance model: Krystek's Planckian locus, tint across it, von Kries adaptation.
#include "ChannelBalance.h"
#include "FilterFixtures.h"
#include "platform/imaging/SrgbTransfer.h"
#include "platform/imaging/WhitePoint.h"

#include <cmath>
#include <gtest/gtest.h>

namespace duet {
namespace {

std::array<double, 2> chromaticity(const std::array<double, 3>& xyz) {
    double sum = xyz[0] + xyz[1] + xyz[2];
    return {xyz[0] / sum, xyz[1] / sum};
}

std::array<double, 2> uv(const std::array<double, 3>& xyz) {
    double d = xyz[0] + 15 * xyz[1] + 3 * xyz[2];
    return {4 * xyz[0] / d, 6 * xyz[1] / d};
}

TEST(WhitePointTest, UntintedWhitesLieOnThePlanckianLocus) {
    // Black-body chromaticities from the CIE 1931 observer (illuminant A is 2856 K).
    struct Case {
        double kelvin, x, y;
    } cases[] = {
        {1000, 0.6528, 0.3444},
        {2856, 0.4476, 0.4074},
        {6500, 0.3135, 0.3236},
        {10000, 0.2807, 0.2884},
    };
    for (const auto& c : cases) {
        auto [x, y] = chromaticity(whitePointXYZ({c.kelvin, 0}));
        EXPECT_NEAR(x, c.x, 1e-3) << c.kelvin;
        EXPECT_NEAR(y, c.y, 1e-3) << c.kelvin;
        EXPECT_DOUBLE_EQ(whitePointXYZ({c.kelvin, 0})[1], 1.0);
    }
}

TEST(WhitePointTest, TintMovesAcrossTheLocusTowardsMagenta) {
    for (double kelvin : {1000.0, 4000.0, 6500.0}) {
        auto on = uv(whitePointXYZ({kelvin, 0}));
        auto magenta = uv(whitePointXYZ({kelvin, 300}));
        auto green = uv(whitePointXYZ({kelvin, -300}));
        // 300 units are 0.01 in uv, on either side, and magenta has the smaller v.
        EXPECT_NEAR(std::hypot(magenta[0] - on[0], magenta[1] - on[1]), 0.01, 1e-6) << kelvin;
        EXPECT_NEAR(std::hypot(green[0] - on[0], green[1] - on[1]), 0.01, 1e-6) << kelvin;
        EXPECT_LT(magenta[1], on[1]) << kelvin;
        EXPECT_GT(green[1], on[1]) << kelvin;
        // Across, not along: the offset is at right angles to the locus.
        auto hotter = uv(whitePointXYZ({kelvin * 1.001, 0}));
        double along =
            (magenta[0] - on[0]) * (hotter[0] - on[0]) + (magenta[1] - on[1]) * (hotter[1] - on[1]);
        EXPECT_NEAR(along / std::hypot(hotter[0] - on[0], hotter[1] - on[1]), 0, 1e-5) << kelvin;
    }
}

using Vector3 = std::array<double, 3>;

Vector3 times(const double* m, const Vector3& v) {
    Vector3 out{};
    for (size_t r = 0; r < 3; ++r)
        for (size_t k = 0; k < 3; ++k)
            out[r] += m[3 * r + k] * v[k];
    return out;
}

// Linear sRGB to XYZ and back.
const double toXyz[9] = {0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522,
                         0.0721750, 0.0193339, 0.1191920, 0.9503041};
const double toRgb[9] = {3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108,
                         0.0415560, 0.0556434,  -0.2040259, 1.0572252};

TEST(WhitePointTest, AdaptationTakesTheNeutralWhiteToTheTarget) {
    const std::pair<WhitePoint, WhitePoint> pairs[] = {
        {{6500, 0}, {3000, 0}},
        {{9000, 20}, {5000, -40}},
        {{6500 + 200, 500}, {1000, 630}},
    };
    for (const auto& [from, to] : pairs) {
        auto m = whiteBalanceMatrix(from, to);
        auto [x, y] =
            chromaticity(times(toXyz, times(m.data(), times(toRgb, whitePointXYZ(from)))));
        auto [tx, ty] = chromaticity(whitePointXYZ(to));
        EXPECT_NEAR(x, tx, 1e-5) << from.temperature << " to " << to.temperature;
        EXPECT_NEAR(y, ty, 1e-5) << from.temperature << " to " << to.temperature;
        // sRGB white keeps its luminance.
        EXPECT_NEAR(times(toXyz, times(m.data(), {1, 1, 1}))[1], 1.0, 1e-6);
    }
    auto same = whiteBalanceMatrix({4000, 20}, {4000, 20});
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(same[size_t(i)], i % 4 == 0 ? 1.0 : 0.0, 1e-6) << i;
}

TEST(WhitePointTest, AnyNumbersGiveAFiniteMatrix) {
    const double values[] = {-1e5, -3000, 0, 999, 1e5, NAN, INFINITY};
    for (double t : values)
        for (double tint : values) {
            auto m = whiteBalanceMatrix({t, tint}, {1000, 630});
            for (double e : m)
                ASSERT_TRUE(std::isfinite(e)) << t << ", " << tint;
        }
}

// The Warmth adjustment's neutral temperatures, through the filter: each gives its own
// picture, each warmer than the one before, and no temperature is flattened by a bound.
TEST(WhitePointTest, WarmthNeutralsGiveDistinctPicturesInOrder) {
    auto input = test::gradientPicture(48, 32);
    long previous = 0;
    Bitmap last;
    for (double neutral = 5800; neutral <= 7200; neutral += 100) {
        Bitmap out = test::filtered("CITemperatureAndTint", input,
                                    {{"inputNeutral", FilterVector{neutral, 500}},
                                     {"inputTargetNeutral", FilterVector{1000, 630}}});
        if (!last.isEmpty()) {
            EXPECT_GT(test::redMinusBlue(out), previous) << neutral;
            EXPECT_GT(test::maxDifference(out, last), 0) << neutral;
        }
        previous = test::redMinusBlue(out);
        last = std::move(out);
    }
}

// The filter works out opaque pixels in integers; each must be what the white-balance matrix
// gives on decoded light in exact arithmetic, to within the one level of rounding.
TEST(WhitePointTest, TheFilterIsTheMatrixOnDecodedLight) {
    auto input = test::gradientPicture(64, 48);
    const std::pair<WhitePoint, WhitePoint> whites[] = {
        {{7000, 10}, {6500, 0}}, {{6200, 500}, {1000, 630}}, {{3000, -40}, {9000, 25}}};
    for (auto [from, to] : whites) {
        SCOPED_TRACE(testing::Message() << from.temperature << " to " << to.temperature);
        Bitmap out =
            test::filtered("CITemperatureAndTint", input,
                           {{"inputNeutral", FilterVector{from.temperature, from.tint}},
                            {"inputTargetNeutral", FilterVector{to.temperature, to.tint}}});
        auto m = whiteBalanceMatrix(from, to);
        int worst = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                test::Rgba in = test::pixelAt(*input->bitmap(), x, y);
                if (in[3] != 255) continue;
                for (int c = 0; c < 3; ++c) {
                    double light = 0;
                    for (int k = 0; k < 3; ++k)
                        light += m[size_t(3 * c + k)] * srgbToLinear(float(in[size_t(k)]) / 255);
                    double level = 255.0 * linearToSrgb(float(light));
                    worst = std::max(worst,
                                     int(std::ceil(std::abs(out.row(y)[4 * x + c] - level) - 0.5)));
                }
            }
        EXPECT_LE(worst, 1);
    }
}

} // namespace
} // namespace duet
