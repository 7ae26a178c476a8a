/*
 * Checks how a source size is scaled to a target without changing its shape. One parameterised
 * test runs over a table of sizes, comparing each result with a hand-worked size and then with the
 * rule of its content mode. Sizes with a zero side are tested apart from the table.
 */
#include "platform/photos/ImageRequestOptions.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

struct SizeCase {
    PixelSize source, target;
    ImageContentMode mode;
    PixelSize expected;
};

class DeliveredSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DeliveredSizeTest, KeepsTheShapeAndMeetsTheTarget) {
    const SizeCase& c = GetParam();
    PixelSize size = deliveredPixelSize(c.source, c.target, c.mode);
    EXPECT_EQ(size, c.expected);
    // Fill has to cover the target with nothing to spare: both sides reach it and at least one
    // equals it. For 4000 x 3000 into 360 x 400 the larger ratio, 400 / 3000, decides, and 4000 x
    // 400 / 3000 = 533.3 gives 533 x 400.
    if (c.mode == ImageContentMode::AspectFill) {
        EXPECT_GE(size.width, c.target.width);
        EXPECT_GE(size.height, c.target.height);
        EXPECT_TRUE(size.width == c.target.width || size.height == c.target.height);
    } else {
        // Fit goes by the smaller ratio, 360 / 4000 for the same photo, which gives 360 x 270.
        EXPECT_LE(size.width, c.target.width);
        EXPECT_LE(size.height, c.target.height);
        EXPECT_TRUE(size.width == c.target.width || size.height == c.target.height);
    }
}

constexpr auto Fill = ImageContentMode::AspectFill;
constexpr auto Fit = ImageContentMode::AspectFit;

INSTANTIATE_TEST_SUITE_P(Shapes, DeliveredSizeTest,
                         ::testing::Values(
                             // The grid cell: landscape and portrait photos into 360 x 400.
                             SizeCase{{4000, 3000}, {360, 400}, Fill, {533, 400}},
                             SizeCase{{3000, 4000}, {360, 400}, Fill, {360, 480}},
                             SizeCase{{4000, 3000}, {360, 400}, Fit, {360, 270}},
                             SizeCase{{3000, 4000}, {360, 400}, Fit, {300, 400}},
                             // The slot: a square target.
                             SizeCase{{1200, 800}, {200, 200}, Fill, {300, 200}},
                             SizeCase{{1200, 800}, {200, 200}, Fit, {200, 133}},
                             SizeCase{{500, 500}, {200, 200}, Fill, {200, 200}},
                             // A panorama, and a picture smaller than the target (scaled up).
                             SizeCase{{4000, 1000}, {360, 400}, Fill, {1600, 400}},
                             SizeCase{{4000, 1000}, {360, 400}, Fit, {360, 90}},
                             SizeCase{{90, 120}, {360, 400}, Fill, {360, 480}},
                             // A sliver never rounds to nothing.
                             SizeCase{{10000, 10}, {100, 100}, Fit, {100, 1}}));

// These stay out of the table because an empty size could not pass its checks, such as covering a
// 100 x 100 target.
TEST(DeliveredSizeTest, EmptySizesGiveNothing) {
    EXPECT_TRUE(deliveredPixelSize({0, 100}, {100, 100}, Fill).isEmpty());
    EXPECT_TRUE(deliveredPixelSize({100, 100}, {100, 0}, Fit).isEmpty());
}

} // namespace
} // namespace duet
