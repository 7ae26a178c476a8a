/*
 * Checks seeded noise fields in one and two dimensions: plain gradient noise and its fbm and
 * ridged forms. A parameterised test sweeps each kind over a grid and checks its bounds and
 * spread. The remaining tests look at repeatability by seed, at continuity across integer lattice
 * lines and at the zeros on lattice points.
 */
#include "resources/generator/Noise.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace duet::resgen {
namespace {

struct NoiseCase {
    std::string name;
    // One signature serves both dimensions; the one-dimensional samplers ignore the last argument.
    std::function<float(const Noise&, float, float)> sample;
    float low, high;
};

class NoiseRangeTest : public testing::TestWithParam<NoiseCase> {};

TEST_P(NoiseRangeTest, StaysInItsRangeAndVaries) {
    const Noise noise(3);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 4000; ++i) {
        // Walks a grid of 80 by 50 points, with x from -5 to about 8.7 and y from -3 to about 7.7,
        // so negative coordinates are covered. The uneven steps land at varying places inside the
        // lattice cells.
        float x = float(i % 80) * 0.173f - 5.0f, y = float(i / 80) * 0.219f - 3.0f;
        float v = GetParam().sample(noise, x, y);
        // Needed before the min and max below: comparisons with NaN are false, so a NaN would
        // leave both untouched and go unnoticed.
        ASSERT_TRUE(std::isfinite(v));
        lowest = std::min(lowest, v), highest = std::max(highest, v);
    }
    EXPECT_GE(lowest, GetParam().low);
    EXPECT_LE(highest, GetParam().high);
    // A field stuck at one value would pass the bounds; it must actually vary.
    EXPECT_GT(highest - lowest, 0.25f * (GetParam().high - GetParam().low));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NoiseRangeTest,
    testing::Values(
        NoiseCase{"Gradient1D", [](const Noise& n, float x, float) { return n.gradient(x); }, -1,
                  1},
        NoiseCase{"Gradient2D", [](const Noise& n, float x, float y) { return n.gradient(x, y); },
                  -1, 1},
        NoiseCase{"Fbm1D", [](const Noise& n, float x, float) { return n.fbm(x, 5); }, -1, 1},
        NoiseCase{"Fbm2D", [](const Noise& n, float x, float y) { return n.fbm(x, y, 5); }, -1, 1},
        NoiseCase{"Ridged1D", [](const Noise& n, float x, float) { return n.ridged(x, 4); }, 0, 1},
        NoiseCase{"Ridged2D", [](const Noise& n, float x, float y) { return n.ridged(x, y, 4); }, 0,
                  1}),
    [](const auto& info) { return info.param.name; });

TEST(NoiseTest, SameSeedGivesTheSameFieldAndOthersDiffer) {
    const Noise a(11), b(11), c(12);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        float x = float(i) * 0.37f, y = float(i) * 0.11f;
        EXPECT_EQ(a.fbm(x, y, 4), b.fbm(x, y, 4));
        differences += a.fbm(x, y, 4) != c.fbm(x, y, 4);
    }
    // Not all 100 points need to differ, since two fields can agree somewhere; the first sample is
    // the origin, a lattice point.
    EXPECT_GT(differences, 90);
}

TEST(NoiseTest, IsContinuousAcrossLatticeCells) {
    // Smoothness is what keeps skies and fog free of seams: tiny steps, tiny changes,
    // including where the sample crosses an integer lattice line.
    const Noise noise(5);
    // The two samples lie 0.002 apart, so the tolerance of 0.01 allows a slope of about 5.
    // Swapping the arguments crosses the lattice along the other axis, and the 3.0 makes the
    // crossing happen at a lattice corner.
    for (float x : {-1.0f, 0.0f, 1.0f, 2.0f, 17.0f}) {
        for (float y : {0.5f, 3.0f}) {
            EXPECT_NEAR(noise.gradient(x - 1e-3f, y), noise.gradient(x + 1e-3f, y), 0.01f);
            EXPECT_NEAR(noise.gradient(y, x - 1e-3f), noise.gradient(y, x + 1e-3f), 0.01f);
            EXPECT_NEAR(noise.gradient(x - 1e-3f), noise.gradient(x + 1e-3f), 0.01f);
        }
    }
}

TEST(NoiseTest, GradientNoiseVanishesOnTheLattice) {
    const Noise noise(9);
    for (int x = -3; x <= 3; ++x) {
        EXPECT_FLOAT_EQ(noise.gradient(float(x)), 0.0f);
        // Twice an integer is still an integer, so both coordinates are on the lattice. The
        // negative ones check that cells are found correctly below zero.
        EXPECT_NEAR(noise.gradient(float(x), float(x * 2)), 0.0f, 1e-6f);
    }
}

} // namespace
} // namespace duet::resgen
