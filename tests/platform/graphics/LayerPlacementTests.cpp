#include "platform/graphics/Layer.h"

#include <gtest/gtest.h>

namespace duet::test {
namespace {

// A 40 x 20 picture in 100 x 100 bounds at (10, 10), each way it can be placed.
TEST(LayerPlacementTest, PlacesAPictureEachWay) {
    const Rect bounds{10, 10, 100, 100};
    const Size picture{40, 20};
    struct Case {
        ContentMode mode;
        Rect expected;
    } cases[] = {
        {ContentMode::ScaleToFill, {10, 10, 100, 100}},
        {ContentMode::AspectFit, {10, 35, 100, 50}},
        {ContentMode::AspectFill, {-40, 10, 200, 100}},
        {ContentMode::Center, {40, 50, 40, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Layer::placement(picture, bounds, c.mode), c.expected) << int(c.mode);
}

} // namespace
} // namespace duet::test
