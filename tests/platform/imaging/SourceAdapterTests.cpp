// Outputs without bounds: a picture clamped to its extent, filtered pixel by pixel, and
// cropped back, as the colour looks filter each video frame.
#include "FilterFixtures.h"
#include "platform/imaging/ColorCube.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/PixelFilter.h"
#include "platform/imaging/SourceAdapters.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

using test::pixelAt;
using test::Rgba;

TEST(SourceAdapterTest, ClampingRepeatsTheEdgesWithoutBounds) {
    auto picture = test::gradientPicture(6, 4);
    auto clamped = clampedToExtent(picture);
    ASSERT_TRUE(clamped);
    EXPECT_TRUE(isInfinite(clamped->extent()));
    auto region = renderOutput(*clamped, Rect(-3, -2, 12, 8));
    ASSERT_TRUE(region);
    const Bitmap& in = *picture->bitmap();
    EXPECT_EQ(pixelAt(*region, 0, 0), pixelAt(in, 0, 0));
    EXPECT_EQ(pixelAt(*region, 11, 7), pixelAt(in, 5, 3));
    EXPECT_EQ(pixelAt(*region, 4, 3), pixelAt(in, 1, 1));
    EXPECT_FALSE(renderOutput(*clamped, clamped->extent())) << "no bitmap without bounds";
}

// A per-pixel output writes every pixel of its input's rectangle, so a region inside it
// needs no cleared buffer; a region reaching past it is transparent there all the same.
TEST(SourceAdapterTest, PerPixelOutputsAreTransparentOnlyPastTheirInput) {
    auto picture = test::gradientPicture(8, 6);
    const Bitmap& in = *picture->bitmap();
    auto invert = [](const uint8_t* src, uint8_t* dst, int n) {
        for (int i = 0; i < 4 * n; ++i)
            dst[i] = (i % 4 == 3) ? src[i] : uint8_t(src[i + 3 - i % 4] - src[i]);
    };
    auto output = pixelOperationOutput(picture->bitmap(), invert);
    struct Case {
        Rect region;
        int insideX, insideY; // a pixel of the region over the input, and where it falls
    } cases[] = {{Rect(0, 0, 8, 6), 3, 2}, {Rect(2, 1, 4, 3), 1, 1}, {Rect(-2, -1, 12, 8), 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.region.x() << "," << c.region.y());
        for (int round = 0; round < 2; ++round) { // the second takes memory the first freed
            auto region = renderOutput(*output, c.region);
            ASSERT_TRUE(region);
            const int x = int(c.region.x()) + c.insideX, y = int(c.region.y()) + c.insideY;
            const Rgba source = pixelAt(in, x, y), got = pixelAt(*region, c.insideX, c.insideY);
            EXPECT_EQ(got[3], source[3]);
            EXPECT_EQ(got[0], uint8_t(source[3] - source[0]));
            if (c.region.x() < 0) {
                EXPECT_EQ(pixelAt(*region, 0, 0), (Rgba{0, 0, 0, 0}));
            }
        }
    }
}

TEST(SourceAdapterTest, PerPixelFiltersTakeAnUnboundedInputAndCropBack) {
    auto picture = test::gradientPicture(20, 10);
    auto filter = ImageFilter::named("CIColorCubeWithColorSpace");
    ASSERT_TRUE(filter->setValue("inputCubeDimension", 17.0).ok());
    ASSERT_TRUE(filter->setValue("inputCubeData", FilterData(ColorCube::identityData(17))).ok());
    ASSERT_TRUE(filter->setValue(kCIInputImageKey, Image::lazy(clampedToExtent(picture))).ok());
    auto output = filter->outputImage();
    ASSERT_TRUE(output);
    EXPECT_TRUE(isInfinite(output->extent()));

    auto cropped = croppedTo(output, Rect(0, 0, 20, 10));
    EXPECT_EQ(cropped->extent(), Rect(0, 0, 20, 10));
    auto frame = renderOutput(*cropped, cropped->extent());
    ASSERT_TRUE(frame);
    EXPECT_LE(test::maxDifference(*frame, *picture->bitmap()), 1);
    // A region reaching past the crop is transparent there.
    auto wider = renderOutput(*cropped, Rect(-2, 0, 4, 1));
    EXPECT_EQ(pixelAt(*wider, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(*wider, 2, 0), pixelAt(*frame, 0, 0));
}

TEST(SourceAdapterTest, NeighbourhoodFiltersRefuseAnUnboundedInput) {
    auto unbounded = Image::lazy(clampedToExtent(test::gradientPicture()));
    for (const char* name : {"CIGaussianBlur", "CIMedianFilter", "CICrystallize", "CIVignette"}) {
        auto filter = ImageFilter::named(name);
        ASSERT_TRUE(filter->setValue(kCIInputImageKey, unbounded).ok());
        EXPECT_EQ(filter->outputImage(), nullptr) << name;
    }
    EXPECT_EQ(clampedToExtent(nullptr), nullptr);
    EXPECT_EQ(croppedTo(nullptr, Rect(0, 0, 1, 1)), nullptr);
}

} // namespace
} // namespace duet
