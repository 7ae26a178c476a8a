/*
 * Checks a canvas of float colours that is turned into an 8-bit bitmap by developing it with a
 * look: vignette, grain and a seed. The tests paint or set pixels, develop them and read the bytes
 * back, four per pixel with alpha last. They cover dithering, clamping, the vignette and
 * repeatability, then downsampling and interpolated sampling, which work on the float values
 * without developing.
 */
#include "resources/generator/FloatCanvas.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace duet::resgen {
namespace {

// With vignette and grain at zero, what remains between the painted value and the byte is clamping
// and dithered rounding.
constexpr FilmLook kPlain{.vignette = 0.0f, .grain = 0.0f, .seed = 1};

TEST(FloatCanvasTest, DitherKeepsTheAverageOfAShallowRampWithoutBanding) {
    // A sky-like ramp spanning only a few 8-bit steps: plain rounding would turn it into a
    // handful of flat bands. Dithered, every column averages to its true value.
    FloatCanvas canvas(64, 256);
    // In 8-bit terms the ramp runs from 0.40 * 255 = 102 to 0.42 * 255 = 107.1, about five steps
    // over 64 columns.
    canvas.paint([](int x, int, Rgb& p) {
        float v = 0.40f + 0.02f * float(x) / 63.0f;
        p = {v, v, v};
    });
    Bitmap bitmap = canvas.develop(kPlain);
    ASSERT_EQ(bitmap.width(), 64);
    ASSERT_EQ(bitmap.height(), 256);
    for (int x = 0; x < 64; ++x) {
        double sum = 0;
        std::set<int> levels;
        for (int y = 0; y < 256; ++y) {
            sum += bitmap.row(y)[4 * x];
            levels.insert(bitmap.row(y)[4 * x]);
            EXPECT_EQ(bitmap.row(y)[4 * x + 3], 255);
        }
        float expected = (0.40f + 0.02f * float(x) / 63.0f) * 255.0f;
        // Plain rounding can miss the true value by up to half a step, for example at 102.5, so a
        // tolerance of 0.25 needs real dithering.
        EXPECT_NEAR(sum / 256.0, expected, 0.25) << "column " << x;
        // Holds even for column 0, whose value is almost exactly 102: the dither must spread whole
        // levels too.
        EXPECT_GE(levels.size(), 2u) << "column " << x;
    }
}

TEST(FloatCanvasTest, ClampsOutOfRangeColoursInsteadOfWrapping) {
    FloatCanvas canvas(4, 1);
    canvas.at(0, 0) = {-0.5f, 1.7f, 0.0f};
    canvas.at(1, 0) = {2.0f, -1.0f, 1.0f};
    Bitmap bitmap = canvas.develop(kPlain);
    EXPECT_EQ(bitmap.row(0)[0], 0);
    EXPECT_EQ(bitmap.row(0)[1], 255);
    // Byte 4 is the red of the second pixel.
    EXPECT_EQ(bitmap.row(0)[4], 255);
    EXPECT_EQ(bitmap.row(0)[5], 0);
}

TEST(FloatCanvasTest, VignetteDarkensTheCornersNotTheCentre) {
    FloatCanvas canvas(101, 101);
    canvas.paint([](int, int, Rgb& p) { p = {0.6f, 0.6f, 0.6f}; });
    Bitmap bitmap = canvas.develop({.vignette = 0.4f, .grain = 0.0f, .seed = 1});
    int centre = bitmap.row(50)[4 * 50];
    int corner = bitmap.row(0)[0];
    // 0.6 * 255 = 153, with one level allowed for dithering. The odd size puts pixel 50 exactly in
    // the middle.
    EXPECT_NEAR(centre, 153, 1);
    EXPECT_LT(corner, centre - 40);
}

TEST(FloatCanvasTest, SameLookGivesTheSameBytes) {
    FloatCanvas canvas(32, 32);
    canvas.paint([](int x, int y, Rgb& p) { p = {float(x) / 32.0f, float(y) / 32.0f, 0.5f}; });
    FilmLook look{.vignette = 0.2f, .grain = 0.02f, .seed = 7};
    EXPECT_TRUE(canvas.develop(look) == canvas.develop(look));
    // Only the seed changes, so a difference in the output must come from it.
    look.seed = 8;
    EXPECT_FALSE(canvas.develop(look) ==
                 canvas.develop({.vignette = 0.2f, .grain = 0.02f, .seed = 7}));
}

TEST(FloatCanvasTest, DownsampleAveragesBlocks) {
    FloatCanvas canvas(4, 2);
    // Odd columns are red and even ones blue, so each 2 by 2 block holds two of both and averages
    // to 0.5 in each channel.
    canvas.paint([](int x, int, Rgb& p) { p = x % 2 ? Rgb{1, 0, 0} : Rgb{0, 0, 1}; });
    FloatCanvas small = canvas.downsample(2);
    ASSERT_EQ(small.width(), 2);
    ASSERT_EQ(small.height(), 1);
    EXPECT_FLOAT_EQ(small.at(0, 0).r, 0.5f);
    EXPECT_FLOAT_EQ(small.at(1, 0).b, 0.5f);
}

TEST(FloatCanvasTest, SampleInterpolatesAndClampsAtTheEdges) {
    FloatCanvas canvas(2, 1);
    canvas.at(0, 0) = {0, 0, 0};
    canvas.at(1, 0) = {1, 1, 1};
    // Pixel centres lie at half coordinates: x = 1.0 is midway between the centres 0.5 and 1.5,
    // hence the mean of 0 and 1.
    EXPECT_FLOAT_EQ(canvas.sample(1.0f, 0.5f).r, 0.5f);
    EXPECT_FLOAT_EQ(canvas.sample(-10.0f, -3.0f).r, 0.0f);
    EXPECT_FLOAT_EQ(canvas.sample(50.0f, 9.0f).r, 1.0f);
}

} // namespace
} // namespace duet::resgen
