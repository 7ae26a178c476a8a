// Every look laid on frames through its table over Y'CbCr, against the route through RGB
// that the table stands for.
#include "YuvFrameCopy.h"
#include "platform/graphics/VectorUnits.h"
#include "platform/imaging/ColorCube.h"
#include "platform/media/YuvPixelOperation.h"
#include "platform/media/YuvPixelTable.h"
#include "video/LUTsHelper.h"
#include "video/LutNames.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace duet {
namespace {

using test::copyOf;

// Luma sweeping across every level and chroma across every pair of levels a frame can
// carry, with a little noise so that neighbouring pixels differ as a camera's do; odd
// sides leave blocks with fewer pixels at the edges.
YuvFrame sweepFrame(int width, int height) {
    YuvFrame frame = YuvFrame::black(width, height);
    uint32_t state = 7;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return int(state >> 29) - 4;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.row(0, y)[x] = uint8_t(std::clamp(x * 255 / (width - 1) + noise(), 0, 255));
    for (int y = 0; y < frame.planeHeight(1); ++y)
        for (int x = 0; x < frame.planeWidth(1); ++x) {
            frame.row(1, y)[x] = uint8_t((y * 16 + x % 16 * 251 / 15) % 256);
            frame.row(2, y)[x] = uint8_t(std::clamp(y * 255 / (frame.planeHeight(1) - 1), 0, 255));
        }
    return frame;
}

struct Difference {
    double mean = 0;
    int largest = 0;
};

Difference differenceOf(const YuvFrame& a, const YuvFrame& b, int plane) {
    Difference d;
    for (int y = 0; y < a.planeHeight(plane); ++y)
        for (int x = 0; x < a.planeWidth(plane); ++x) {
            int e = std::abs(a.row(plane, y)[x] - b.row(plane, y)[x]);
            d.mean += e;
            d.largest = std::max(d.largest, e);
        }
    d.mean /= a.planeWidth(plane) * a.planeHeight(plane);
    return d;
}

RgbaRowOperation lookOperation(const std::string& name) {
    ImagePtr picture = Image::named(name);
    if (!picture) return nullptr;
    auto cube = ColorCube::make(
        LUTsHelper::kCubeDimension,
        LUTsHelper::cubeData(picture->bitmap()->toRGBA(), LUTsHelper::kCubeDimension));
    if (!cube) return nullptr;
    return [cube](const uint8_t* src, uint8_t* dst, int n) { cube->apply(src, dst, n); };
}

TEST(LookTable, EveryLookMatchesTheRouteThroughRgb) {
    const YuvFrame frame = sweepFrame(517, 259);
    for (const auto& name : lutNames()) {
        SCOPED_TRACE(name);
        RgbaRowOperation look = lookOperation(name);
        ASSERT_TRUE(look);
        YuvFrame throughRgb = copyOf(frame), throughTable = copyOf(frame);
        applyPixelOperation(throughRgb, look);
        YuvPixelTable(look).apply(throughTable);
        for (int p = 0; p < 3; ++p) {
            Difference d = differenceOf(throughRgb, throughTable, p);
            EXPECT_LT(d.mean, 0.35) << "plane " << p;
            EXPECT_LE(d.largest, 2) << "plane " << p;
        }
    }
}

// The table's vector kernel and its plain twin give the same bytes, and so does the table
// laid from a frame onto another one (a canvas) instead of in place.
TEST(LookTable, EveryProcessorAndEveryTargetGiveTheSameFrame) {
    const YuvFrame frame = sweepFrame(203, 97);
    YuvPixelTable table(lookOperation("Cairo.jpg"));
    YuvFrame fast = copyOf(frame), plain = copyOf(frame), canvas = YuvFrame::black(203, 97);
    table.apply(fast);
    table.apply(frame, canvas);
    {
        VectorUnitsCeiling ceiling(VectorUnits::plain);
        table.apply(plain);
    }
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(differenceOf(fast, plain, p).largest, 0) << "plane " << p;
        EXPECT_EQ(differenceOf(fast, canvas, p).largest, 0) << "plane " << p;
    }
}

} // namespace
} // namespace duet
