// The splash blur as a finished picture: the photo's own pixels, sharp inside the mask and
// blurred and tinted outside it, with the frame taken in the photo's points.
#include "Checkers.h"
#include "tools/SplashComposite.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace duet {
namespace {

using test::checkers;

// An opaque square mask with a clear rim one tenth of its side wide.
ImagePtr squareMask(int side) {
    Bitmap b(side, side);
    const int rim = side / 10;
    for (int y = rim; y < side - rim; ++y)
        for (int x = rim; x < side - rim; ++x)
            b.row(y)[4 * x + 3] = 255;
    return Image::make(std::move(b));
}

bool samePixel(const Bitmap& a, const Bitmap& b, int x, int y) {
    return std::memcmp(a.row(y) + 4 * x, b.row(y) + 4 * x, 4) == 0;
}

TEST(SplashCompositeTest, WithoutAMaskThePhotoIsItsOwnResult) {
    const ImagePtr photo = Image::make(checkers(40, 30, 4));
    auto out = SplashComposite::render(photo, {});
    ASSERT_TRUE(out) << out.error().description;
    EXPECT_EQ(*out, photo);
    EXPECT_FALSE(SplashComposite::render(nullptr, {}));
}

// The mask's opaque part shows the sharp photo pixel for pixel; the rim and everything
// outside the frame show the blur, grey where the photo is black and white squares.
TEST(SplashCompositeTest, InsideTheMaskIsTheSharpPhotoAndOutsideIsBlurred) {
    struct Case {
        const char* name;
        double scale;     // pixels per point of the photo
        Rect framePoints; // where the mask goes
    };
    for (const Case& c : {Case{"scale 1", 1, {40, 30, 100, 100}},
                          Case{"scale 2: the frame doubles in pixels", 2, {20, 15, 50, 50}}}) {
        SCOPED_TRACE(c.name);
        const ImagePtr photo = Image::make(checkers(240, 180, 4), c.scale);
        auto out =
            SplashComposite::render(photo, {squareMask(50), c.framePoints, 6, Color::clear()});
        ASSERT_TRUE(out) << out.error().description;
        const Bitmap& result = *(*out)->bitmap();
        const Bitmap& sharp = *photo->bitmap();
        ASSERT_EQ(result.width(), 240);
        ASSERT_EQ(result.height(), 180);
        EXPECT_EQ((*out)->scale(), c.scale);
        // In pixels the frame is (40, 30, 100, 100) either way; its opaque part 50..130 by 40..120.
        for (int y = 52; y < 118; y += 3)
            for (int x = 52; x < 128; x += 3)
                ASSERT_TRUE(samePixel(result, sharp, x, y)) << x << "," << y;
        for (const auto& [x, y] : {std::pair{5, 5}, {200, 150}, {42, 80}, {90, 33}, {160, 60}}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_LT(std::abs(int(result.row(y)[4 * x]) - 128), 40) << "blurred to grey";
            EXPECT_EQ(result.row(y)[4 * x + 3], 255);
        }
    }
}

TEST(SplashCompositeTest, TheTintIsLaidOverTheBlurOnly) {
    const ImagePtr photo = Image::make(checkers(100, 100, 4));
    auto out =
        SplashComposite::render(photo, {squareMask(50), {25, 25, 50, 50}, 0, Color::black()});
    ASSERT_TRUE(out);
    const Bitmap& result = *(*out)->bitmap();
    const uint8_t black[4] = {0, 0, 0, 255};
    EXPECT_EQ(std::memcmp(result.row(10) + 4 * 12, black, 4), 0);
    EXPECT_EQ(std::memcmp(result.row(90) + 4 * 90, black, 4), 0);
    EXPECT_TRUE(samePixel(result, *photo->bitmap(), 50, 50));
    EXPECT_TRUE(samePixel(result, *photo->bitmap(), 33, 66));
}

} // namespace
} // namespace duet
