/*
 * Draws discs, capsules and spans into coverage masks and checks the result mostly by area.
 * Summing the coverage of all pixels gives a shape's area in pixels, which can be compared with
 * geometry without fixing the value of every rim pixel. Single pixels are read where the softness
 * of an edge matters.
 */
#include "resources/generator/ShapeMask.h"

#include <cmath>
#include <gtest/gtest.h>

namespace duet::resgen {
namespace {

double total(const ShapeMask& mask) {
    double sum = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            sum += mask.at(x, y);
    return sum;
}

TEST(ShapeMaskTest, DiscCoversItsAreaWithASoftRim) {
    ShapeMask mask(64, 64);
    mask.disc(32.0f, 32.0f, 10.0f);
    EXPECT_FLOAT_EQ(mask.at(32, 32), 1.0f);
    EXPECT_FLOAT_EQ(mask.at(0, 0), 0.0f);
    // The antialiased area matches the disc's within a fraction of its rim.
    EXPECT_NEAR(total(mask), 3.14159 * 100.0, 3.0);
    float rim = mask.at(41, 32); // pixel centre 41.5 is 0.5 inside the edge at 42
    EXPECT_GT(rim, 0.7f);
    // The centre of pixel 42 is at 42.5, half a pixel outside the edge.
    EXPECT_LT(mask.at(42, 32), 0.3f);
}

TEST(ShapeMaskTest, TaperedCapsuleIsWiderAtItsThickEnd) {
    ShapeMask mask(100, 40);
    mask.capsule(10.0f, 20.0f, 90.0f, 20.0f, 8.0f, 2.0f);
    // Adding up one column's coverage measures the capsule's thickness there; at the two ends it
    // should be twice the radius, 16 and 4.
    auto width = [&](int x) {
        float w = 0;
        for (int y = 0; y < 40; ++y)
            w += mask.at(x, y);
        return w;
    };
    EXPECT_NEAR(width(10), 16.0f, 0.6f);
    EXPECT_NEAR(width(90), 4.0f, 0.6f);
    EXPECT_GT(width(30), width(70));
}

TEST(ShapeMaskTest, OverlappingShapesNeverExceedFullCover) {
    ShapeMask mask(40, 40);
    for (int i = 0; i < 5; ++i)
        mask.disc(20.0f, 20.0f, 8.0f);
    mask.span(20, 20.0f, 15.0f, 0.7f);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            EXPECT_GE(mask.at(x, y), 0.0f);
            EXPECT_LE(mask.at(x, y), 1.0f);
        }
}

TEST(ShapeMaskTest, ShapesOutsideTheMaskAreClipped) {
    ShapeMask mask(10, 10);
    mask.disc(-50.0f, -50.0f, 5.0f);
    // Rows -1 and 10 lie just outside the valid rows 0 to 9, the places where an off-by-one in the
    // clipping would show.
    mask.span(-1, 5.0f, 3.0f);
    mask.span(10, 5.0f, 3.0f);
    // The capsule runs past both sides, leaving 10 columns of thickness 2 inside: area 20. The
    // disc and both spans must add nothing to it.
    mask.capsule(-5.0f, 5.0f, 15.0f, 5.0f, 1.0f, 1.0f);
    EXPECT_NEAR(total(mask), 20.0, 1.0);
}

TEST(ShapeMaskTest, BlurSoftensWithoutLosingCoverage) {
    ShapeMask mask(60, 60);
    mask.disc(30.0f, 30.0f, 12.0f);
    // The disc ends 18 pixels from each border, so a small blur has no reason to lose coverage
    // over the side.
    double before = total(mask);
    mask.blur(2);
    EXPECT_NEAR(total(mask), before, 0.01 * before);
    // The edge is at 42: pixel 43, wholly outside before, must gain some cover, and pixel 41, just
    // inside, must lose some.
    EXPECT_GT(mask.at(43, 30), 0.0f);
    EXPECT_LT(mask.at(41, 30), 1.0f);
    mask.clear();
    EXPECT_EQ(total(mask), 0.0);
}

} // namespace
} // namespace duet::resgen
