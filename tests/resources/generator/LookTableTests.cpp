// The look pictures: layout, the grades' promises, and the encoding that keeps them exact.
#include "platform/graphics/ImageCodec.h"
#include "resources/generator/LookGrade.h"
#include "resources/generator/LookTablePicture.h"
#include "resources/generator/RgbJpegWriter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace duet::resgen {
namespace {

// The name is the full file name with its extension. An unknown one throws, which GoogleTest
// reports as a failure of the calling test.
const LookGrade& look(const std::string& name) {
    for (const LookGrade& g : LookGrade::all())
        if (g.fileName() == name) return g;
    throw std::runtime_error("no look " + name);
}

// Maps a table step of 0 to 63 onto a byte of 0 to 255, rounded to nearest: 8 gives 32.4, so 32,
// and 35 gives 141.7, so 142.
int level(int v) {
    return int(std::lround(v * 255.0 / 63.0));
}

TEST(LookTableTest, TwentyThreeNamedLooksIdentityFirst) {
    ASSERT_EQ(LookGrade::all().size(), 23u);
    EXPECT_EQ(LookGrade::all()[0].fileName(), "Original.jpg");
    std::set<std::string> names;
    for (const LookGrade& g : LookGrade::all())
        names.insert(g.fileName());
    // The set drops duplicates, so 23 entries here mean that no two looks share a file name.
    EXPECT_EQ(names.size(), 23u);
}

TEST(LookTableTest, IdentityPictureLaysOutTilesRowsAndColumns) {
    Bitmap picture = lookTablePicture(look("Original.jpg"));
    ASSERT_EQ(picture.width(), 512);
    ASSERT_EQ(picture.height(), 512);
    // (x, y) -> red, green, blue levels.
    const std::array<int, 5> cases[] = {{0, 0, 0, 0, 0},
                                        {63, 0, 63, 0, 0},
                                        {64, 0, 0, 0, 1},
                                        {511, 511, 63, 63, 63},
                                        {200, 300, 8, 44, 35}};
    for (const auto& [x, y, r, g, b] : cases) {
        const uint8_t* p = picture.row(y) + 4 * x;
        EXPECT_EQ(p[0], level(r)) << x << "," << y;
        EXPECT_EQ(p[1], level(g)) << x << "," << y;
        EXPECT_EQ(p[2], level(b)) << x << "," << y;
        EXPECT_EQ(p[3], 255);
    }
}

TEST(LookTableTest, InvertAndMonochromeLooks) {
    // apply takes steps of 0 to 63 and returns channels of 0 to 1: red 10 inverts to 1 - 10 / 63,
    // about 0.841, and blue 63 to 0.
    Rgb inverted = look("Invert.jpg").apply(10, 20, 63);
    EXPECT_NEAR(inverted.r, 1 - 10 / 63.0, 1e-6);
    EXPECT_NEAR(inverted.b, 0, 1e-6);
    for (const char* name : {"Mono.jpg", "B&w.jpg"}) {
        Rgb grey = look(name).apply(63, 5, 30);
        EXPECT_FLOAT_EQ(grey.r, grey.g) << name;
        EXPECT_FLOAT_EQ(grey.g, grey.b) << name;
    }
}

TEST(LookTableTest, EncodedTablesDecodeWithinTwoLevels) {
    for (const char* name : {"Original.jpg", "Splash.jpg", "Invert.jpg"}) {
        Bitmap picture = lookTablePicture(look(name));
        auto bytes = encodeLookTable(picture);
        ASSERT_TRUE(bytes) << bytes.error().toString();
        auto decoded = decodeImage(*bytes);
        ASSERT_TRUE(decoded);
        // Holds the largest difference of any single byte in the picture, alpha included, so one
        // bad pixel is enough to fail where an average would hide it.
        int worst = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < 4 * picture.width(); ++x)
                worst = std::max(worst,
                                 std::abs(int(decoded->bitmap.row(y)[x]) - int(picture.row(y)[x])));
        EXPECT_LE(worst, 2) << name;
    }
}

TEST(LookTableTest, RgbJpegRefusesAnEmptyPicture) {
    EXPECT_FALSE(encodeRgbJpeg(Bitmap(), 100));
    // A picture with pixels is refused as well when its format is RGB8.
    EXPECT_FALSE(encodeRgbJpeg(Bitmap(4, 4, PixelFormat::RGB8), 100));
}

} // namespace
} // namespace duet::resgen
