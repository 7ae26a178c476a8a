/*
 * Pins down the conventions of the geometry types: the order in which transforms combine, how a
 * shape is fitted or filled into a box, and how rectangles grow to whole edges. Results are
 * compared with ==, and only the round trip through an inverse allows a tolerance.
 */
#include "platform/base/Geometry.h"

#include <gtest/gtest.h>
#include <numbers>

namespace duet {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// Point and not in the anonymous one below.
void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

using std::numbers::pi;

TEST(GeometryTest, ConcatAppliesTheReceiverFirst) {
    auto moveThenScale = AffineTransform::translation(10, 0).concat(AffineTransform::scale(2, 3));
    auto scaleThenMove = AffineTransform::scale(2, 3).concat(AffineTransform::translation(10, 0));
    // Moving first gives (1 + 10) * 2 = 22, scaling first gives 1 * 2 + 10 = 12.
    EXPECT_EQ(moveThenScale.apply(Point{1, 1}), (Point{22, 3}));
    EXPECT_EQ(scaleThenMove.apply(Point{1, 1}), (Point{12, 3}));
    // translatedBy prepends: the translation happens before the existing map.
    EXPECT_EQ(AffineTransform::scale(2, 3).translatedBy(10, 0), moveThenScale);
}

TEST(GeometryTest, InverseUndoesTheMap) {
    auto t = AffineTransform::rotation(0.3)
                 .concat(AffineTransform::scale(2, -0.5))
                 .concat(AffineTransform::translation(5, 7));
    Point p{3, -4};
    Point back = t.inverted().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.y, p.y, 1e-12);
    EXPECT_FALSE(AffineTransform::scale(0, 1).isInvertible());
    // A zero scale flattens the plane and cannot be undone; inverted() then answers with the
    // identity, so callers that care must ask isInvertible().
    EXPECT_TRUE(AffineTransform::scale(0, 1).inverted().isIdentity());
}

TEST(GeometryTest, AspectFitCentresTheShapeInTheBox) {
    // A portrait shape in a wide box is limited by the height...
    EXPECT_EQ(aspectFitRect({3, 4}, Rect(0, 0, 400, 100)), Rect(162.5, 0, 75, 100));
    // ...and a wide shape in a tall box by the width.
    EXPECT_EQ(aspectFitRect({16, 9}, Rect(10, 0, 320, 900)), Rect(10, 360, 320, 180));
    // Filling takes the larger factor, max(400 / 1, 100 / 2) = 400. The 400 x 800 result is
    // centred at y = (100 - 800) / 2 = -350.
    EXPECT_EQ(aspectFillRect({1, 2}, Rect(0, 0, 400, 100)), Rect(0, -350, 400, 800));
    // A shape without width has no ratio to keep, so the result is an empty rectangle at the box's
    // centre.
    EXPECT_EQ(aspectFitRect({0, 4}, Rect(0, 0, 400, 100)), Rect(200, 50, 0, 0));
}

struct QuarterTurn {
    double radians;
    Point unitX;
    Rect mapped; // of Rect(0, 0, 2, 1)
};

class GeometryRotationTest : public testing::TestWithParam<QuarterTurn> {};

TEST_P(GeometryRotationTest, QuarterTurnsMapExactly) {
    // In doubles the cosine of pi / 2 is about 6e-17 and not 0, so an untreated rotation matrix
    // would not hold exact zeros.
    auto r = AffineTransform::rotation(GetParam().radians);
    EXPECT_EQ(r.apply(Point{1, 0}), GetParam().unitX);
    // A mapped rectangle keeps a positive size. A turn by pi / 2 sends (x, y) to (-y, x), so 2 x 1
    // at the origin spans x from -1 to 0 and y from 0 to 2.
    EXPECT_EQ(r.apply(Rect(0, 0, 2, 1)), GetParam().mapped);
}

INSTANTIATE_TEST_SUITE_P(Turns, GeometryRotationTest,
                         testing::Values(QuarterTurn{0, {1, 0}, Rect(0, 0, 2, 1)},
                                         QuarterTurn{pi / 2, {0, 1}, Rect(-1, 0, 1, 2)},
                                         QuarterTurn{pi, {-1, 0}, Rect(-2, -1, 2, 1)},
                                         QuarterTurn{3 * pi / 2, {0, -1}, Rect(0, -2, 1, 2)},
                                         QuarterTurn{-pi / 2, {0, -1}, Rect(0, -2, 1, 2)}));

TEST(GeometryTest, IntegralGrowsToWholeEdgesWithoutSpuriousPixels) {
    EXPECT_EQ(Rect(0.5, 0.5, 1, 1).integral(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Rect(0, 0, 292.99999999999, 10).integral(), Rect(0, 0, 293, 10));
}

} // namespace
} // namespace duet
