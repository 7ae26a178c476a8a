// The colour-cube filter the colour looks use.
#include "FilterFixtures.h"
#include "platform/imaging/ColorCube.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

using test::filtered;
using test::Rgba;

TEST(ColorCubeTest, IdentityTableLeavesColoursWithinRounding) {
    auto input = test::gradientPicture(64, 48);
    for (int d : {2, 17, 64}) {
        Bitmap out = filtered("CIColorCubeWithColorSpace", input,
                              {{"inputCubeDimension", double(d)},
                               {"inputCubeData", FilterData(ColorCube::identityData(d))},
                               {"inputColorSpace", ColorSpace::SRGB}});
        EXPECT_LE(test::maxDifference(out, *input->bitmap()), 1) << "dimension " << d;
    }
}

TEST(ColorCubeTest, InterpolatesBetweenCells) {
    // A two-cell cube that inverts colours: halfway grey stays, and red becomes cyan.
    auto data = std::make_shared<std::vector<float>>();
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                data->insert(data->end(), {float(1 - r), float(1 - g), float(1 - b), 1.0f});
    auto input = test::pictureOf(2, 1, [](int x, int) {
        return x ? Rgba{255, 0, 0, 255} : Rgba{51, 102, 204, 255};
    });
    Bitmap out = filtered("CIColorCubeWithColorSpace", input,
                          {{"inputCubeDimension", 2.0}, {"inputCubeData", FilterData(data)}});
    EXPECT_EQ(test::pixelAt(out, 0, 0), (Rgba{204, 153, 51, 255}));
    EXPECT_EQ(test::pixelAt(out, 1, 0), (Rgba{0, 255, 255, 255}));
}

TEST(ColorCubeTest, BadDimensionDataOrColourSpaceGiveNoOutput) {
    struct Case {
        double dimension;
        size_t floats;
    } cases[] = {{1, 4}, {2.5, 32}, {4, 4 * 4 * 4 * 4 - 1}, {200, 1}};
    for (const auto& c : cases) {
        auto filter = ImageFilter::named("CIColorCubeWithColorSpace");
        ASSERT_TRUE(filter->setValue("inputImage", test::gradientPicture()).ok());
        ASSERT_TRUE(filter->setValue("inputCubeDimension", c.dimension).ok());
        ASSERT_TRUE(filter
                        ->setValue("inputCubeData",
                                   FilterData(std::make_shared<std::vector<float>>(c.floats, 0.5f)))
                        .ok());
        EXPECT_EQ(filter->outputImage(), nullptr) << c.dimension;
    }
    auto cmyk = ImageFilter::named("CIColorCubeWithColorSpace");
    ASSERT_TRUE(cmyk->setValue("inputImage", test::gradientPicture()).ok());
    ASSERT_TRUE(cmyk->setValue("inputColorSpace", ColorSpace::DeviceCMYK).ok());
    EXPECT_EQ(cmyk->outputImage(), nullptr);
}

} // namespace
} // namespace duet
