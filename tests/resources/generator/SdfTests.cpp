/*
 * Checks the signed distance functions against distances worked out by hand, negative inside a
 * shape and positive outside. A table of points runs through one parameterized test, with small
 * wrappers fixing the geometry of the shapes used more than once. Two plain tests then pin down
 * how a distance becomes pixel coverage and how a filled edge becomes a stroke.
 */
#include "resources/generator/Sdf.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace duet::resgen {
namespace {

struct DistanceCase {
    std::string name;
    std::function<float(float, float)> shape;
    float x, y, expected;
};

class SdfDistanceTest : public testing::TestWithParam<DistanceCase> {};

TEST_P(SdfDistanceTest, MeasuresTheSignedDistance) {
    const DistanceCase& c = GetParam();
    EXPECT_NEAR(c.shape(c.x, c.y), c.expected, 1e-4f);
}

// Both windings of the same triangle must agree: the icons list their corners either way.
float clockwise(float x, float y) {
    // The corners are (0,0), (10,0) and (0,10). Point (1,1) is 1 from both legs, giving -1, and
    // (13,-4) is nearest to corner (10,0), giving the 3-4-5 distance 5.
    return sdf::triangle(x, y, 0, 0, 10, 0, 0, 10);
}
float anticlockwise(float x, float y) {
    return sdf::triangle(x, y, 0, 0, 0, 10, 10, 0);
}
// Half sizes 10 and 5 with corner radius 2 put the corner circle's centre at (8,3). Point (10,5)
// is 2 * sqrt(2) from it, so about 0.83 outside the shape.
float box(float x, float y) {
    return sdf::roundedBox(x, y, 0, 0, 10, 5, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SdfDistanceTest,
    testing::Values(
        DistanceCase{"CircleCentre", [](float x, float y) { return sdf::circle(x, y, 1, 1, 3); }, 1,
                     1, -3},
        DistanceCase{"CircleOutside", [](float x, float y) { return sdf::circle(x, y, 1, 1, 3); },
                     1, 6, 2},
        DistanceCase{"BoxInside", box, 0, 0, -5}, DistanceCase{"BoxSide", box, 12, 0, 2},
        DistanceCase{"BoxRoundedCorner", box, 10, 5, 2.0f * 1.41421356f - 2.0f},
        DistanceCase{"SegmentMiddle",
                     [](float x, float y) { return sdf::segment(x, y, 0, 0, 10, 0); }, 5, 3, 3},
        DistanceCase{"SegmentBeyondEnd",
                     [](float x, float y) { return sdf::segment(x, y, 0, 0, 10, 0); }, 13, 4, 5},
        DistanceCase{"TriangleInsideClockwise", clockwise, 1, 1, -1},
        DistanceCase{"TriangleInsideAnticlockwise", anticlockwise, 1, 1, -1},
        DistanceCase{"TriangleOutsideClockwise", clockwise, -2, 5, 2},
        DistanceCase{"TriangleOutsideAnticlockwise", anticlockwise, -2, 5, 2},
        DistanceCase{"TriangleBeyondVertex", clockwise, 13, -4, 5}),
    [](const auto& info) { return info.param.name; });

// The ramp runs from full cover at -0.5 to none at 0.5, so an edge through a pixel's centre gives
// half cover.
TEST(SdfTest, CoverageIsAOnePixelRamp) {
    EXPECT_FLOAT_EQ(sdf::coverage(-3.0f), 1.0f);
    EXPECT_FLOAT_EQ(sdf::coverage(-0.5f), 1.0f);
    EXPECT_FLOAT_EQ(sdf::coverage(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(sdf::coverage(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(sdf::coverage(9.0f), 0.0f);
}

// The expected values follow |distance| - width / 2: with width 6 the line reaches 3 to either
// side of the edge.
TEST(SdfTest, StrokeIsCentredOnTheEdge) {
    EXPECT_FLOAT_EQ(sdf::stroke(0.0f, 6.0f), -3.0f);
    EXPECT_FLOAT_EQ(sdf::stroke(3.0f, 6.0f), 0.0f);
    EXPECT_FLOAT_EQ(sdf::stroke(-3.0f, 6.0f), 0.0f);
}

} // namespace
} // namespace duet::resgen
