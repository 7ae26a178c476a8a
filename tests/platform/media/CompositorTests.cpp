/*
 * Checks how video layers are combined into one frame, and how a layer's opacity and transform
 * change over time. The compositor tests build small flat YUV frames, pass them with a transform
 * and an opacity to Compositor::compose, and read single samples back by plane, row and column.
 * Layers are listed from bottom to top, and where nothing is drawn the luma stays at 16. The
 * instruction tests set values at given times and query them in between, without rendering.
 */
#include "platform/media/Compositor.h"
#include "platform/media/LayerInstruction.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

YuvFrame flat(int w, int h, uint8_t y, uint8_t u = 128, uint8_t v = 128) {
    // The default chroma of 128 is neutral, so a flat frame is grey unless a test asks for colour.
    YuvFrame f = YuvFrame::black(w, h);
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < f.planeHeight(p); ++r)
            std::fill_n(f.row(p, r), f.planeWidth(p), p == 0 ? y : p == 1 ? u : v);
    return f;
}

TEST(CompositorTest, LayersBlendBottomToTopOntoBlack) {
    YuvFrame top = flat(8, 8, 216), bottom = flat(8, 8, 116);
    YuvFrame out = Compositor::compose(8, 8, {{&bottom, {}, 0.5}, {&top, {}, 0.5}});
    // 0.5 top + 0.25 bottom + 0.25 black (luma 16)
    EXPECT_NEAR(out.row(0, 3)[3], 0.5 * 216 + 0.25 * 116 + 0.25 * 16, 1);
    EXPECT_EQ(out.row(1, 1)[1], 128);
}

TEST(CompositorTest, LayerDrawsOnlyWhereItsFrameLands) {
    YuvFrame small = flat(4, 4, 200);
    // The 4 by 4 frame moved by (4, 2) covers columns 4 to 7 and rows 2 to 5; the samples sit just
    // inside and just outside that rectangle.
    YuvFrame out = Compositor::compose(8, 8, {{&small, AffineTransform::translation(4, 2), 1}});
    EXPECT_EQ(out.row(0, 2)[4], 200);
    EXPECT_EQ(out.row(0, 5)[7], 200);
    EXPECT_EQ(out.row(0, 1)[4], 16);
    EXPECT_EQ(out.row(0, 2)[3], 16);
    EXPECT_EQ(out.row(0, 6)[4], 16);
}

TEST(CompositorTest, HalfTurnMapsCornersAcross) {
    YuvFrame src = flat(8, 8, 50);
    src.row(0, 0)[0] = 250; // top-left pixel
    // Turning about the origin puts the frame at negative coordinates, and moving it by (8, 8)
    // brings it back, so the order matters. The centre of the first pixel goes from (0.5, 0.5)
    // through (-0.5, -0.5) to (7.5, 7.5).
    AffineTransform halfTurn =
        AffineTransform::rotation(M_PI).concat(AffineTransform::translation(8, 8));
    YuvFrame out = Compositor::compose(8, 8, {{&src, halfTurn, 1}});
    EXPECT_NEAR(out.row(0, 7)[7], 250, 1);
    EXPECT_NEAR(out.row(0, 0)[0], 50, 1);
}

TEST(CompositorTest, ScaledLayerFillsTheTarget) {
    YuvFrame src = flat(4, 4, 180);
    YuvFrame out = Compositor::compose(8, 8, {{&src, AffineTransform::scale(2, 2), 1}});
    for (int y : {0, 7})
        for (int x : {0, 7})
            EXPECT_EQ(out.row(0, y)[x], 180);
}

TEST(LayerInstructionTest, OpacitySettingsHoldAndRamp) {
    LayerInstruction layer(1);
    layer.setOpacity(0.5, MediaTime(1, 1));
    // The range is a start and a duration, so the ramp runs from second 2 to second 3 and is at
    // 0.5 at 5/2. The earlier 0.5 holds until the ramp starts, and its end value holds afterwards.
    layer.setOpacityRamp(1.0, 0.0, {MediaTime(2, 1), MediaTime(1, 1)});
    struct Case {
        MediaTime t;
        double opacity;
    } cases[] = {{MediaTime(0, 1), 1.0}, {MediaTime(1, 1), 0.5}, {MediaTime(3, 2), 0.5},
                 {MediaTime(2, 1), 1.0}, {MediaTime(5, 2), 0.5}, {MediaTime(3, 1), 0.0},
                 {MediaTime(10, 1), 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(layer.opacityAt(c.t), c.opacity) << c.t.toString();
}

TEST(LayerInstructionTest, TransformHoldsFromItsTime) {
    LayerInstruction layer(1);
    layer.setTransform(AffineTransform::scale(2, 2), MediaTime(1, 1));
    EXPECT_TRUE(layer.transformAt(MediaTime(1, 2)).isIdentity());
    EXPECT_EQ(layer.transformAt(MediaTime(1, 1)), AffineTransform::scale(2, 2));
}

} // namespace
} // namespace duet
