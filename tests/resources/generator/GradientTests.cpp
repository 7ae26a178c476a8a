/*
 * Checks colour interpolation along a list of positioned stops. The curve must go through its
 * stops, hold the end colours outside them, stay within the stops' values and keep rising where
 * they rise. The tests build a gradient, sample it at one position or in a fine sweep, and compare
 * channels with small tolerances for float rounding.
 */
#include "resources/generator/Gradient.h"

#include <gtest/gtest.h>

namespace duet::resgen {
namespace {

void expectColor(Rgb actual, Rgb expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
}

TEST(GradientTest, PassesThroughEveryStopAndClampsBeyondTheEnds) {
    const Gradient gradient{{0.2f, Rgb{0.1f, 0.2f, 0.3f}},
                            {0.5f, Rgb{0.9f, 0.1f, 0.5f}},
                            {0.9f, Rgb{0.4f, 0.8f, 0.6f}}};
    expectColor(gradient.at(0.2f), {0.1f, 0.2f, 0.3f});
    expectColor(gradient.at(0.5f), {0.9f, 0.1f, 0.5f});
    expectColor(gradient.at(0.9f), {0.4f, 0.8f, 0.6f});
    // Positions before the first stop or after the last take that stop's colour; the curve is not
    // extended.
    expectColor(gradient.at(-3.0f), {0.1f, 0.2f, 0.3f});
    expectColor(gradient.at(7.0f), {0.4f, 0.8f, 0.6f});
}

TEST(GradientTest, NeverOvershootsItsStops) {
    // Uneven spacing and a reversal are where a plain cubic would ring past the stop values.
    const Gradient gradient{{0.0f, Rgb{0.0f, 1.0f, 0.5f}},
                            {0.05f, Rgb{0.9f, 0.9f, 0.5f}},
                            {0.8f, Rgb{1.0f, 0.0f, 0.5f}},
                            {1.0f, Rgb{0.2f, 0.1f, 0.5f}}};
    // The bounds 0 and 1 are the lowest and highest red and green among the stops, so leaving them
    // means overshoot. Blue is 0.5 at each stop and must stay there, whatever the other channels
    // do.
    for (int i = 0; i <= 1000; ++i) {
        Rgb c = gradient.at(float(i) / 1000.0f);
        EXPECT_GE(c.r, 0.0f);
        EXPECT_LE(c.r, 1.0f);
        EXPECT_GE(c.g, 0.0f);
        EXPECT_LE(c.g, 1.0f);
        EXPECT_NEAR(c.b, 0.5f, 1e-6f);
    }
}

TEST(GradientTest, IsMonotoneBetweenRisingStops) {
    // The climb from 0.2 to 0.9 within a tenth of the range, between two gentle stretches, is
    // where a smooth curve is most likely to dip.
    const Gradient gradient{{0.0f, Rgb{0.0f, 0.0f, 0.0f}},
                            {0.3f, Rgb{0.2f, 0.2f, 0.2f}},
                            {0.4f, Rgb{0.9f, 0.9f, 0.9f}},
                            {1.0f, Rgb{1.0f, 1.0f, 1.0f}}};
    // Starts below any expected value, so the first sample passes.
    float previous = -1.0f;
    for (int i = 0; i <= 500; ++i) {
        float v = gradient.at(float(i) / 500.0f).r;
        EXPECT_GE(v, previous - 1e-6f);
        previous = v;
    }
}

TEST(GradientTest, AStopAloneIsAFlatColour) {
    // A lone stop leaves no interval to interpolate over, so both sides must fall back on its
    // colour.
    const Gradient gradient{{0.5f, Rgb{0.3f, 0.6f, 0.9f}}};
    expectColor(gradient.at(0.0f), {0.3f, 0.6f, 0.9f});
    expectColor(gradient.at(1.0f), {0.3f, 0.6f, 0.9f});
}

} // namespace
} // namespace duet::resgen
