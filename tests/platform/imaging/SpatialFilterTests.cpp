// The neighbourhood and position-dependent filters, each by its defining property.
#include "FilterFixtures.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/KernelOutput.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace duet {
namespace {

using test::filtered;
using test::pixelAt;
using test::Rgba;

// The bytes of a row are interleaved, so i % 4 is the channel, with alpha last. Reading goes
// through row() and takes 4 * width bytes, which leaves out whatever padding a row may have.
std::array<double, 4> channelSums(const Bitmap& b) {
    std::array<double, 4> sums{};
    for (int y = 0; y < b.height(); ++y)
        for (int i = 0; i < 4 * b.width(); ++i)
            sums[size_t(i % 4)] += b.row(y)[i];
    return sums;
}

// A blurred picture keeps its extent: no rim of the surroundings fades in at its edges, and a
// flat picture stays flat right up to its border.
TEST(SpatialFilterTest, BlurKeepsTheExtentAndTheLight) {
    auto input = test::gradientPicture(40, 30);
    auto filter = ImageFilter::named("CIGaussianBlur");
    ASSERT_TRUE(filter->setValue(kCIInputImageKey, input).ok());
    ASSERT_TRUE(filter->setValue(kCIInputRadiusKey, 4.0).ok());
    auto output = filter->outputImage();
    EXPECT_EQ(output->extent(), Rect(0, 0, 40, 30));

    Bitmap out = *renderOutput(*output, output->extent());
    auto in = channelSums(*input->bitmap()), got = channelSums(out);
    for (size_t c = 0; c < 4; ++c)
        EXPECT_NEAR(got[c] / in[c], 1.0, 0.03) << "channel " << c;
    auto flat = test::pictureOf(60, 40, [](int, int) { return Rgba{90, 60, 30, 255}; });
    for (double radius : {3.0, 10.0, 100.0}) {
        Bitmap flatOut = filtered("CIGaussianBlur", flat, {{kCIInputRadiusKey, radius}});
        ASSERT_EQ(flatOut.width(), 60);
        ASSERT_EQ(flatOut.height(), 40);
        for (auto [x, y] : {std::pair{0, 0}, {59, 0}, {0, 39}, {59, 39}, {30, 20}})
            EXPECT_EQ(pixelAt(flatOut, x, y), (Rgba{90, 60, 30, 255})) << radius << " " << x;
    }
    // An edge of its own colour is kept at the border: a left half red, right half blue.
    auto halves = test::pictureOf(40, 10, [](int x, int) {
        return x < 20 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    Bitmap halvesOut = filtered("CIGaussianBlur", halves, {{kCIInputRadiusKey, 4.0}});
    EXPECT_EQ(pixelAt(halvesOut, 0, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(halvesOut, 39, 5), (Rgba{0, 0, 255, 255}));
}

TEST(SpatialFilterTest, BlurOfARegionMatchesTheSameRegionOfTheWhole) {
    auto input = test::gradientPicture(50, 40);
    auto filter = ImageFilter::named("CIGaussianBlur");
    ASSERT_TRUE(filter->setValue(kCIInputImageKey, input).ok());
    ASSERT_TRUE(filter->setValue(kCIInputRadiusKey, 2.5).ok());
    auto output = filter->outputImage();
    Bitmap whole = *renderOutput(*output, output->extent());
    Bitmap part = *renderOutput(*output, Rect(10, 7, 13, 9));
    // The whole bitmap starts at the extent's origin, which is negative, so picture pixel (10, 7),
    // the first of the part, is found at (10 + ox, 7 + oy). The match is exact: a blur computed
    // for a region has to read input beyond that region.
    int ox = int(-output->extent().x()), oy = int(-output->extent().y());
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            ASSERT_EQ(pixelAt(part, x, y), pixelAt(whole, x + 10 + ox, y + 7 + oy));
}

TEST(SpatialFilterTest, MedianRemovesImpulseNoise) {
    // A smooth ramp with isolated white and black dots.
    auto input = test::pictureOf(20, 20, [](int x, int y) {
        // The pattern marks one pixel in eleven, and no two marked pixels touch, even at a corner.
        // A 3 by 3 square holds at most two of them, too few to move its median off the ramp by
        // more than one step of 4.
        if ((x * 7 + y * 3) % 11 == 0)
            return (x + y) % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
        uint8_t v = uint8_t(60 + 4 * x);
        return Rgba{v, v, v, 255};
    });
    Bitmap out = filtered("CIMedianFilter", input);
    ASSERT_EQ(out.width(), 20);
    // The outermost pixels are left out, since they lack neighbours on one side.
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 19; ++x)
            EXPECT_NEAR(pixelAt(out, x, y)[0], 60 + 4 * x, 4) << x << "," << y;
}

TEST(SpatialFilterTest, UnsharpMaskRaisesEdgeContrast) {
    auto edge = test::pictureOf(30, 10, [](int x, int) {
        uint8_t v = x < 15 ? 80 : 170;
        return Rgba{v, v, v, 255};
    });
    Bitmap out = filtered("CIUnsharpMask", edge, {{kCIInputIntensityKey, 1.0}});
    // Columns 14 and 15 are the two sides of the step, and each must move away from the other,
    // past the levels 80 and 170 that the input has.
    EXPECT_LT(pixelAt(out, 14, 5)[0], 80);
    EXPECT_GT(pixelAt(out, 15, 5)[0], 170);
    EXPECT_EQ(pixelAt(out, 2, 5)[0], 80) << "flat areas stay";
    EXPECT_EQ(pixelAt(out, 27, 5)[0], 170);
}

TEST(SpatialFilterTest, VignetteDarkensCornersNotTheCentre) {
    // Odd sides give the picture a true middle pixel, (20, 15), where the darkening must be nil.
    auto flat = test::pictureOf(41, 31, [](int, int) { return Rgba{200, 180, 160, 255}; });
    Bitmap out = filtered("CIVignette", flat, {{kCIInputIntensityKey, 1.0}});
    EXPECT_EQ(pixelAt(out, 20, 15), (Rgba{200, 180, 160, 255}));
    for (auto [x, y] : {std::pair{0, 0}, {40, 0}, {0, 30}, {40, 30}})
        EXPECT_LT(pixelAt(out, x, y)[0], 40) << x << "," << y;
    // Column 10 is halfway from the edge to the centre, so this shows that the darkening grows
    // outwards along the row.
    EXPECT_GT(pixelAt(out, 10, 15)[0], pixelAt(out, 0, 15)[0]);
}

TEST(SpatialFilterTest, CrystallizeMakesFlatCells) {
    auto input = test::gradientPicture(80, 60);
    Bitmap out = filtered("CICrystallize", input, {{kCIInputRadiusKey, 10.0}});
    ASSERT_EQ(out.width(), 80);
    // Every colour in the output is one input pixel's colour, and there are about as many
    // of them as cells, far fewer than pixels.
    std::set<uint32_t> colours;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            Rgba p = pixelAt(out, x, y);
            // The four bytes are packed into one number so that the set counts equal colours once.
            // The first is widened before its shift, which could otherwise run into the sign bit
            // of an int.
            colours.insert(uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
        }
    EXPECT_GT(colours.size(), 20u);
    EXPECT_LT(colours.size(), 120u);
    // Neighbours mostly agree: a cell's inside is flat.
    int same = 0, total = 0;
    // Starting at column 1 gives 79 pairs a row and 4740 in total, of which more than 3792 must
    // match.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 1; x < out.width(); ++x, ++total)
            same += pixelAt(out, x, y) == pixelAt(out, x - 1, y);
    EXPECT_GT(same, total * 8 / 10);
}

TEST(SpatialFilterTest, HalftonePrintsDotsOnPaper) {
    auto white = test::pictureOf(30, 30, [](int, int) { return Rgba{255, 255, 255, 255}; });
    Bitmap paper = filtered("CICMYKHalftone", white, {{kCIInputWidthKey, 10.0}});
    EXPECT_EQ(pixelAt(paper, 12, 17), (Rgba{255, 255, 255, 255}));
    auto grey = test::pictureOf(60, 60, [](int, int) { return Rgba{128, 128, 128, 255}; });
    Bitmap dots = filtered("CICMYKHalftone", grey, {{kCIInputWidthKey, 10.0}});
    int dark = 0, light = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            // The input is grey, so one channel is sampled. Levels from 60 to 200 count as neither
            // ink nor paper, which leaves out the soft rims of dots.
            int v = pixelAt(dots, x, y)[1];
            dark += v < 60;
            light += v > 200;
        }
    EXPECT_GT(dark, 300) << "ink dots";
    EXPECT_GT(light, 300) << "paper between them";
}

TEST(SpatialFilterTest, HalftoneLeavesTransparentPixelsTransparent) {
    // Rendered into a reused buffer, a clear pixel must come out clear, not as whatever the
    // buffer held.
    auto input = test::pictureOf(70, 3, [](int x, int) {
        return x % 2 ? Rgba{0, 0, 0, 0} : Rgba{128, 64, 32, 255};
    });
    auto filter = ImageFilter::named("CICMYKHalftone");
    ASSERT_TRUE(filter->setValue(kCIInputImageKey, input).ok());
    // renderInto is reached through KernelOutput, and the cast gives null for another kind of
    // output, so it is tested before use.
    auto output = std::dynamic_pointer_cast<const KernelOutput>(filter->outputImage());
    ASSERT_TRUE(output);
    Bitmap out(70, 3);
    // Filling with 200 makes a skipped pixel visible: it would keep 200 where 0 is expected. A
    // freshly made bitmap could hide that.
    std::fill(out.data(), out.data() + out.byteCount(), uint8_t(200));
    output->renderInto(out, 0, 0);
    for (int x = 1; x < 70; x += 2)
        ASSERT_EQ(pixelAt(out, x, 1), (Rgba{0, 0, 0, 0})) << "pixel " << x;
}

} // namespace
} // namespace duet
