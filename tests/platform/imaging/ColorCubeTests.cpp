// The colour-cube filter the colour looks use.
#include "FilterFixtures.h"
#include "platform/graphics/VectorUnits.h"
#include "platform/imaging/ColorCube.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace duet {
namespace {

using test::filtered;
using test::Rgba;

// Checks the colour cube both as a named filter, whose rendered pixels are compared with known
// colours, and as a ColorCube called directly on rows of bytes. The direct tests build random
// cubes and sets of pixels, then send the same pixels through apply and applyGeneral. The second
// result is the yardstick: opaque pixels may be one level away from it, while translucent pixels,
// and cubes with a translucent cell or colours far out of range, must match it exactly. The random
// cubes come from fixed seeds, so a failure can be repeated.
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
    // Red is the innermost loop because it varies fastest in the cube data: cell (r, g, b) starts
    // at float 4 * (r + 2 * (g + 2 * b)). Swapping the loops would exchange channels in the
    // result.
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                data->insert(data->end(), {float(1 - r), float(1 - g), float(1 - b), 1.0f});
    auto input = test::pictureOf(2, 1, [](int x, int) {
        return x ? Rgba{255, 0, 0, 255} : Rgba{51, 102, 204, 255};
    });
    Bitmap out = filtered("CIColorCubeWithColorSpace", input,
                          {{"inputCubeDimension", 2.0}, {"inputCubeData", FilterData(data)}});
    // With two cells per axis, interpolation gives 1 - v for each channel: 51 is 0.2 and becomes
    // 0.8, or 204; 102 becomes 153 and 204 becomes 51.
    EXPECT_EQ(test::pixelAt(out, 0, 0), (Rgba{204, 153, 51, 255}));
    EXPECT_EQ(test::pixelAt(out, 1, 0), (Rgba{0, 255, 255, 255}));
}

TEST(ColorCubeTest, BadDimensionDataOrColourSpaceGiveNoOutput) {
    struct Case {
        double dimension;
        // The first two cases have as many floats as the whole-number dimension needs (1 * 4 and
        // 2^3 * 4), so only the dimension can be at fault. The third has a good dimension but is
        // one float short of 256.
        size_t floats;
    } cases[] = {{1, 4}, {2.5, 32}, {4, 4 * 4 * 4 * 4 - 1}, {200, 1}};
    for (const auto& c : cases) {
        auto filter = ImageFilter::named("CIColorCubeWithColorSpace");
        ASSERT_TRUE(filter->setValue("inputImage", test::gradientPicture()).ok());
        // Setting these values succeeds; the mismatch shows only when the output is asked for,
        // since dimension and data arrive in separate calls.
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

// Opaque cube cells with every channel drawn at random in lo...hi.
std::shared_ptr<std::vector<float>> randomCube(int d, unsigned seed, float lo = 0.0f,
                                               float hi = 1.0f) {
    std::mt19937 random(seed);
    auto data = std::make_shared<std::vector<float>>();
    for (size_t i = 0; i < size_t(d) * size_t(d) * size_t(d); ++i) {
        // Dropping 8 of the 32 random bits leaves 24, which a float holds exactly, so the fraction
        // runs from 0 to just under 1 before it is scaled to the range.
        for (int k = 0; k < 3; ++k)
            data->push_back(lo + (hi - lo) * float(random() >> 8) / float(1 << 24));
        data->push_back(1.0f);
    }
    return data;
}

// Opaque pixels over a grid of colours: every `step`-th level of each channel, 255 included.
std::vector<uint8_t> colourGrid(int step) {
    std::vector<int> values;
    // Stopping below 255 keeps the last level from being added twice when the step divides it. A
    // step of 5 gives 51 levels plus 255, so 52^3 = 140608 colours. The step must be positive or
    // the loop would not end.
    for (int v = 0; v < 255; v += step)
        values.push_back(v);
    values.push_back(255);
    std::vector<uint8_t> px;
    for (int b : values)
        for (int g : values)
            for (int r : values)
                px.insert(px.end(), {uint8_t(r), uint8_t(g), uint8_t(b), 255});
    return px;
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    // Walks the length of the first vector, so the second must be at least as long.
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

struct Mapped {
    std::vector<uint8_t> fast, exact;
};

// Takes whole pixels of four bytes and gives both paths separate output buffers, so neither result
// can influence the other.
Mapped mapBothWays(const ColorCube& cube, const std::vector<uint8_t>& px) {
    Mapped m{std::vector<uint8_t>(px.size()), std::vector<uint8_t>(px.size())};
    cube.apply(px.data(), m.fast.data(), int(px.size() / 4));
    cube.applyGeneral(px.data(), m.exact.data(), int(px.size() / 4));
    return m;
}

TEST(ColorCubeTest, FastPathStaysWithinALevelOfTheFloatPath) {
    // Random cubes have neighbouring cells far apart, so any error in the weights shows.
    struct Case {
        int dimension;
        unsigned seed;
        float lo, hi;
    } cases[] = {{2, 1, 0, 1},  {3, 2, 0, 1},          {17, 3, 0, 1},  {33, 4, 0, 1},
                 {64, 5, 0, 1}, {64, 6, 0.45f, 0.55f}, {128, 7, 0, 1}, {64, 8, -1e-4f, 1.0001f}};
    auto grid = colourGrid(5);
    for (const auto& c : cases) {
        auto cube = ColorCube::make(c.dimension, randomCube(c.dimension, c.seed, c.lo, c.hi));
        ASSERT_TRUE(cube);
        Mapped m = mapBothWays(*cube, grid);
        EXPECT_LE(largestDifference(m.fast, m.exact), 1) << "dimension " << c.dimension;
    }
}

TEST(ColorCubeTest, FastPathCoversEveryLevelOfEachChannel) {
    // Every level of one channel against a few of the others, on the looks' cube size.
    auto cube = ColorCube::make(64, randomCube(64, 11));
    std::vector<uint8_t> px;
    for (int channel = 0; channel < 3; ++channel)
        for (int other : {0, 77, 128, 255})
            for (int v = 0; v < 256; ++v) {
                // The two channels not under test get different values, so mixing them up would
                // show: for 77 the pixel starts as 77, 178, 38 before one channel is replaced by
                // v.
                uint8_t p[4] = {uint8_t(other), uint8_t(255 - other), uint8_t(other / 2), 255};
                p[channel] = uint8_t(v);
                px.insert(px.end(), p, p + 4);
            }
    Mapped m = mapBothWays(*cube, px);
    EXPECT_LE(largestDifference(m.fast, m.exact), 1);
}

TEST(ColorCubeTest, AnyRunLengthGivesTheSameBytesAsOnePixelAtATime) {
    // Long runs go through the vector kernel, short ones and ragged ends pixel by pixel; both
    // must agree exactly, wherever a run starts and however long it is.
    auto cube = ColorCube::make(64, randomCube(64, 21));
    auto px = colourGrid(37); // 8^3 colours
    std::vector<uint8_t> single(px.size());
    // One pixel per call gives the reference bytes, made before any ceiling is in place.
    for (size_t i = 0; i < px.size() / 4; ++i)
        cube->apply(px.data() + 4 * i, single.data() + 4 * i, 1);
    for (VectorUnits units : {VectorUnits::plain, VectorUnits::avx2, VectorUnits::avx512}) {
        VectorUnitsCeiling ceiling(units);
        for (int start : {0, 1, 5}) {
            // The lengths lie on both sides of 8, 16 and 64, where a vector loop would hand over
            // to its tail. The furthest read is pixel 5 + 200 = 205, well within the 512 colours.
            for (int n : {7, 8, 15, 16, 17, 63, 64, 65, 130, 200}) {
                std::vector<uint8_t> run(4 * size_t(n));
                cube->apply(px.data() + 4 * start, run.data(), n);
                ASSERT_TRUE(std::equal(run.begin(), run.end(), single.begin() + 4 * start))
                    << "vector units " << int(units) << " start " << start << " length " << n;
            }
        }
    }
}

TEST(ColorCubeTest, TranslucentPixelsAndCubesTakeTheFloatPathExactly) {
    // Translucent pixels mixed into long opaque runs, applied in place.
    auto cube = ColorCube::make(17, randomCube(17, 31));
    auto px = colourGrid(51);
    for (size_t i = 0; i < px.size() / 4; i += 3) {
        // The remainder is at most 254, so each pixel picked here is translucent. Pixel 0 gets
        // alpha 0 and pixel 3 gets 21.
        uint8_t a = uint8_t(i * 7 % 255);
        for (size_t c = 0; c < 3; ++c)
            px[4 * i + c] = premultiply(px[4 * i + c], a);
        px[4 * i + 3] = a;
    }
    Mapped m = mapBothWays(*cube, px);
    auto inPlace = px;
    cube->apply(inPlace.data(), inPlace.data(), int(inPlace.size() / 4));
    // With source and destination the same, a pixel overwritten before it was read would make this
    // differ from the separate-buffer result.
    EXPECT_EQ(inPlace, m.fast);
    for (size_t i = 0; i < px.size() / 4; ++i) {
        if (px[4 * i + 3] == 255) continue;
        for (size_t c = 0; c < 4; ++c)
            ASSERT_EQ(m.fast[4 * i + c], m.exact[4 * i + c]) << "pixel " << i;
    }
    EXPECT_LE(largestDifference(m.fast, m.exact), 1);

    // Cubes the fast path cannot hold (translucent cells, colours out of range) are exact.
    auto translucent = randomCube(5, 41);
    (*translucent)[3] = 0.5f;
    // Values spread over -0.5 to 1.5, so about half of them fall outside 0 to 1.
    auto outOfRange = randomCube(5, 42, -0.5f, 1.5f);
    auto grid = colourGrid(15);
    for (const auto& data : {translucent, outOfRange}) {
        Mapped exact = mapBothWays(*ColorCube::make(5, data), grid);
        EXPECT_EQ(exact.fast, exact.exact);
    }
}

} // namespace
} // namespace duet
