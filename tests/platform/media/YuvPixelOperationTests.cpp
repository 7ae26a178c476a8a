// Frames filtered in their own 4:2:0 form, and frames converted to RGBA and back in bands:
// each must match what the whole-frame RGBA route gives.
#include "YuvFrameCopy.h"
#include "platform/media/YuvFrame.h"
#include "platform/media/YuvPixelOperation.h"
#include "platform/media/YuvPixelTable.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
}

namespace duet {
namespace {

using test::copyOf;

// A smooth opaque picture with every hue in it, as a camera frame would have.
Bitmap smoothPicture(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(30 + 190 * x / std::max(1, width - 1));
            p[1] = uint8_t(30 + 190 * y / std::max(1, height - 1));
            p[2] = uint8_t(220 - 80 * (x + y) / std::max(1, width + height - 2));
            p[3] = 255;
        }
    return b;
}

// A frame of pseudo-random samples, the hardest case for band edges.
YuvFrame noiseFrame(int width, int height) {
    YuvFrame frame = YuvFrame::black(width, height);
    uint32_t state = 12345;
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < frame.planeHeight(p); ++y)
            for (int x = 0; x < frame.planeWidth(p); ++x) {
                state = state * 1664525u + 1013904223u;
                frame.row(p, y)[x] = uint8_t(16 + (state >> 24) % 220);
            }
    return frame;
}

int largestDifference(const YuvFrame& a, const YuvFrame& b, int plane) {
    int worst = 0;
    for (int y = 0; y < a.planeHeight(plane); ++y)
        for (int x = 0; x < a.planeWidth(plane); ++x)
            worst = std::max(worst, std::abs(a.row(plane, y)[x] - b.row(plane, y)[x]));
    return worst;
}

double meanDifference(const YuvFrame& a, const YuvFrame& b, int plane) {
    double sum = 0;
    for (int y = 0; y < a.planeHeight(plane); ++y)
        for (int x = 0; x < a.planeWidth(plane); ++x)
            sum += std::abs(a.row(plane, y)[x] - b.row(plane, y)[x]);
    return sum / (a.planeWidth(plane) * a.planeHeight(plane));
}

void invert(const uint8_t* src, uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            dst[4 * i + c] = uint8_t(255 - src[4 * i + c]);
}

// The two ways an operation meets a frame in its own form: through RGB pixel by pixel, and
// through the operation's table over Y'CbCr.
struct Route {
    const char* name;
    void (*apply)(YuvFrame& frame, const RgbaRowOperation& operation);
};
const Route kRoutes[] = {
    {"through RGB", [](YuvFrame& f, const RgbaRowOperation& op) { applyPixelOperation(f, op); }},
    {"through the table",
     [](YuvFrame& f, const RgbaRowOperation& op) { YuvPixelTable(op).apply(f); }},
};

void copyPixels(const uint8_t* src, uint8_t* dst, int n) {
    std::copy_n(src, 4 * n, dst);
}

TEST(YuvPixelOperation, AnOperationThatChangesNothingChangesNoSampleByMoreThanOneLevel) {
    for (const Route& route : kRoutes)
        for (auto [w, h] : {std::pair{64, 48}, {37, 21}, {3, 5}}) {
            SCOPED_TRACE(testing::Message() << route.name << ", " << w << " x " << h);
            auto frame = yuvFromBitmap(smoothPicture(w + w % 2, h + h % 2));
            ASSERT_TRUE(frame.ok());
            YuvFrame before = copyOf(*frame), after = copyOf(*frame);
            route.apply(after, copyPixels);
            for (int p = 0; p < 3; ++p)
                EXPECT_LE(largestDifference(before, after, p), 1) << "plane " << p;
        }
}

TEST(YuvPixelOperation, MatchesTheRgbaRouteWithinTheChromaFilters) {
    // Odd sides leave a last column and row of blocks with fewer pixels.
    for (auto [w, h] : {std::pair{96, 64}, {41, 31}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        auto made = yuvFromBitmap(smoothPicture(w + 1, h + 1), w + w % 2, h + h % 2);
        ASSERT_TRUE(made.ok());
        YuvFrame frame = YuvFrame::black(w, h);
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < frame.planeHeight(p); ++y)
                std::copy_n(made->row(p, y), frame.planeWidth(p), frame.row(p, y));

        auto rgba = bitmapFromYuv(frame);
        ASSERT_TRUE(rgba.ok());
        for (int y = 0; y < rgba->height(); ++y)
            invert(rgba->row(y), rgba->row(y), rgba->width());
        Bitmap even = Bitmap(w + w % 2, h + h % 2);
        for (int y = 0; y < even.height(); ++y)
            std::copy_n(rgba->row(std::min(y, h - 1)), 4 * w, even.row(y));
        for (int y = 0; y < even.height() && w % 2; ++y)
            std::copy_n(even.row(y) + 4 * (w - 1), 4, even.row(y) + 4 * w);
        auto expected = yuvFromBitmap(even);
        ASSERT_TRUE(expected.ok());

        for (const Route& route : kRoutes) {
            SCOPED_TRACE(route.name);
            YuvFrame filtered = copyOf(frame);
            route.apply(filtered, invert);
            for (int p = 0; p < 3; ++p) {
                EXPECT_LT(meanDifference(filtered, *expected, p), 2.0) << "plane " << p;
                EXPECT_LE(largestDifference(filtered, *expected, p), 6) << "plane " << p;
            }
        }
    }
}

// The whole frame converted at once, as the conversions in bands must give it.
Bitmap wholeFrameRgba(const YuvFrame& frame) {
    Bitmap out(frame.width(), frame.height());
    SwsContext* sws = sws_getContext(frame.width(), frame.height(), AV_PIX_FMT_YUV420P,
                                     frame.width(), frame.height(), AV_PIX_FMT_RGBA,
                                     SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    const uint8_t* src[4] = {frame.row(0, 0), frame.row(1, 0), frame.row(2, 0), nullptr};
    int srcStride[4] = {frame.stride(0), frame.stride(1), frame.stride(2), 0};
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(out.stride()), 0, 0, 0};
    sws_scale(sws, src, srcStride, 0, frame.height(), dst, dstStride);
    sws_freeContext(sws);
    return out;
}

YuvFrame wholeFrameYuv(const Bitmap& rgba) {
    YuvFrame out = YuvFrame::black(rgba.width(), rgba.height());
    SwsContext* sws = sws_getContext(rgba.width(), rgba.height(), AV_PIX_FMT_RGBA, rgba.width(),
                                     rgba.height(), AV_PIX_FMT_YUV420P,
                                     SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    const uint8_t* src[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {int(rgba.stride()), 0, 0, 0};
    uint8_t* dst[4] = {out.row(0, 0), out.row(1, 0), out.row(2, 0), nullptr};
    int dstStride[4] = {out.stride(0), out.stride(1), out.stride(2), 0};
    sws_scale(sws, src, srcStride, 0, rgba.height(), dst, dstStride);
    sws_freeContext(sws);
    return out;
}

TEST(YuvConversion, BandsGiveTheWholeFrameConversionExactly) {
    // Several bands with a short last one, an odd height, and a frame of one band.
    for (auto [w, h] : {std::pair{320, 250}, {200, 301}, {64, 40}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        YuvFrame frame = noiseFrame(w, h);
        auto rgba = bitmapFromYuv(frame);
        ASSERT_TRUE(rgba.ok());
        EXPECT_TRUE(*rgba == wholeFrameRgba(frame));
        if (h % 2) continue;
        auto back = yuvFromBitmap(*rgba);
        ASSERT_TRUE(back.ok());
        YuvFrame expected = wholeFrameYuv(*rgba);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(largestDifference(*back, expected, p), 0) << "plane " << p;
    }
}

} // namespace
} // namespace duet
