// Frames of odd width and height, in the pixel formats decoders hand out: each must come out
// at its real size with every pixel the decoder wrote, and no extra column or row.
#include "ClipFactory.h"
#include "TempDir.h"
#include "platform/media/Compositor.h"
#include "platform/media/ImageGenerator.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace duet {
namespace {

constexpr int oddWidth = 41, oddHeight = 31;

// Colour conversions differ by a few levels between codecs; what must hold is that the edges
// show the same colour as the middle.
void expectLikeTheMiddle(const Bitmap& b, int x, int y, const std::string& what) {
    const uint8_t* p = b.row(y) + 4 * x;
    const uint8_t* middle = b.row(b.height() / 2) + 4 * (b.width() / 2);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(p[c], middle[c], 6) << what << " at " << x << "," << y << " channel " << c;
}

// A clip of that codec and pixel format, made by the ffmpeg tool (our own writer makes 4:2:0
// at even sizes only): a solid colour cropped from RGB, so no subsampling evens the size.
std::filesystem::path oddClip(const test::TempDir& dir, const std::string& codec,
                              const std::string& format) {
    std::filesystem::path path = dir / (codec + "-" + format + ".mov");
    std::string command = "ffmpeg -v error -y -f lavfi -i color=c=0x3050d0:s=42x32:d=0.2 -vf "
                          "format=rgb24,crop=41:31,format=" +
                          format + " -c:v " + codec + " -pix_fmt " + format + " '" + path.string() +
                          "' </dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

TEST(OddSizeFrameTest, FramesKeepTheirSizeInEveryPixelFormat) {
    test::TempDir dir;
    const std::pair<const char*, const char*> formats[] = {
        {"libx264", "yuv444p"}, {"ffv1", "yuv420p"},     {"ffv1", "yuv422p"}, {"ffv1", "gray"},
        {"mjpeg", "yuvj420p"},  {"libx264rgb", "rgb24"}, {"png", "rgba"},     {"qtrle", "rgb24"},
    };
    for (const auto& [codec, format] : formats) {
        std::string what = std::string(codec) + " " + format;
        auto asset = Asset::open(oddClip(dir, codec, format));
        ASSERT_TRUE(asset) << what;
        ImageGenerator generator(*asset);
        generator.appliesPreferredTrackTransform = true;
        generator.requestedTimeToleranceBefore = generator.requestedTimeToleranceAfter =
            MediaTime::zero();
        auto frame = generator.copyImage(MediaTime::zero());
        ASSERT_TRUE(frame) << what;
        ASSERT_EQ(frame->width(), oddWidth) << what;
        ASSERT_EQ(frame->height(), oddHeight) << what;
        if (std::string(format) == "gray") continue; // no colour to compare
        for (auto [x, y] : {std::pair{0, 0},
                            {oddWidth - 1, oddHeight - 1},
                            {oddWidth - 1, 0},
                            {0, oddHeight - 1}})
            expectLikeTheMiddle(*frame, x, y, what);
    }
}

TEST(OddSizeFrameTest, CompositesOfOddSizeCoverEveryPixel) {
    test::ClipSpec clip;
    clip.width = 64, clip.height = 48, clip.colour = {0x30, 0x50, 0xd0};
    auto source = yuvFromBitmap(test::clipPicture(clip));
    ASSERT_TRUE(source);
    // The source stretched over an odd canvas, as an upright turn or crop draws it.
    AffineTransform stretch = AffineTransform::scale(double(oddWidth) / 64, double(oddHeight) / 48);
    YuvFrame out = Compositor::compose(oddWidth, oddHeight, {{&*source, stretch, 1.0}});
    ASSERT_EQ(out.width(), oddWidth);
    ASSERT_EQ(out.height(), oddHeight);
    auto pixels = bitmapFromYuv(out);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->width(), oddWidth);
    expectLikeTheMiddle(*pixels, oddWidth - 1, oddHeight - 1, "corner");
    expectLikeTheMiddle(*pixels, 0, oddHeight - 1, "last row");
}

} // namespace
} // namespace duet
