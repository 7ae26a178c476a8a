// The blend slider's shortcut: a blend over itself at opacity a mixed from the blends at
// 0 and at 1.
#include "photo/BlendFilter.h"
#include "photo/BlendMix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace duet {
namespace {

// Builds premultiplied pixels: the colours are scaled by a / 255, so with the hole the red at x =
// 0 is 20 x 90 / 255 = 7. The left ten columns are half-clear rather than empty, so alpha takes
// part in the mix. Red reaches exactly 255 at x = 47, so it doesn't wrap.
ImagePtr photo(bool withHole) {
    Bitmap b(48, 36);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 48; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            const uint8_t a = withHole && x < 10 ? 90 : 255;
            p[0] = uint8_t((x * 5 + 20) * a / 255), p[1] = uint8_t((y * 7) * a / 255),
            p[2] = uint8_t(((x * y) & 255) * a / 255), p[3] = a;
        }
    return Image::make(std::move(b));
}

// Returns the largest difference of any byte, alpha included. The loops follow the size of a, so b
// must be at least as large.
int maxDifference(const Bitmap& a, const Bitmap& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int i = 0; i < a.width() * 4; ++i)
            most = std::max(most, std::abs(int(a.row(y)[i]) - int(b.row(y)[i])));
    return most;
}

TEST(BlendMixTest, TheMixMatchesTheBlendOfEveryStraightRowWithinRounding) {
    const BlendFilter blends;
    for (bool hole : {false, true})
        for (int row = 0; row < BlendFilter::count; ++row) {
            // Rows whose result isn't a straight line in opacity can't be mixed from their two
            // ends and are left out.
            if (!blendIsLinearInAlpha(row)) continue;
            SCOPED_TRACE(testing::Message() << "row " << row << (hole ? " with alpha" : ""));
            const ImagePtr p = photo(hole);
            // The two ends are rounded to bytes before they are mixed, and the mix rounds once
            // more. That is why one level of difference from the direct blend is allowed.
            const ImagePtr at0 = blends.blendImage(p, p, row, 0.0, 2.0);
            const ImagePtr at1 = blends.blendImage(p, p, row, 1.0, 2.0);
            for (double a : {0.0, 0.25, 0.4, 0.7, 1.0}) {
                const ImagePtr mixed = mixImages(at0, at1, a);
                ASSERT_TRUE(mixed);
                EXPECT_LE(maxDifference(*mixed->bitmap(),
                                        *blends.blendImage(p, p, row, a, 2.0)->bitmap()),
                          1)
                    << "alpha " << a;
            }
        }
}

// Rows 15 and 16 bend with opacity, while the rows on the outer ends, 0 and 17, are straight. Row
// 18 is past the catalogue and answers false.
TEST(BlendMixTest, LighterAndDarkerAreNotStraightLines) {
    EXPECT_FALSE(blendIsLinearInAlpha(15));
    EXPECT_FALSE(blendIsLinearInAlpha(16));
    EXPECT_TRUE(blendIsLinearInAlpha(0));
    EXPECT_TRUE(blendIsLinearInAlpha(17));
    EXPECT_FALSE(blendIsLinearInAlpha(18));
}

// Tall enough that the rows are split over the pool: every row of every part is mixed, with
// the same rounding as the formula.
TEST(BlendMixTest, APictureSplitOverThePoolMixesEveryRow) {
    // 301 rows don't divide evenly into 2, 4 or 8 parts, so a row lost at the end of a part would
    // show.
    Bitmap a(37, 301), b(37, 301);
    // The bytes wrap round on purpose: the conversion to uint8_t is modulo 256, also for a
    // negative 3 * y - i, and gives neighbouring rows different contents.
    for (int y = 0; y < 301; ++y)
        for (int i = 0; i < 37 * 4; ++i)
            a.row(y)[i] = uint8_t(y + i), b.row(y)[i] = uint8_t(3 * y - i);
    // Works on copies, because a and b are read again below to compute the expected bytes.
    const ImagePtr at0 = Image::make(Bitmap(a)), at1 = Image::make(Bitmap(b));
    for (double alpha : {0.0, 0.3, 1.0}) {
        SCOPED_TRACE(alpha);
        const ImagePtr mixed = mixImages(at0, at1, alpha);
        ASSERT_TRUE(mixed);
        // The weights add up to 256: 0.3 gives 76.8, rounded to 77, and leaves 179. Adding 128
        // before the shift rounds to nearest. At 0 and 1 one weight is 256 and the other 0, so
        // that picture comes back exactly.
        const int w1 = int(std::lround(alpha * 256)), w0 = 256 - w1;
        Bitmap expected(37, 301);
        for (int y = 0; y < 301; ++y)
            for (int i = 0; i < 37 * 4; ++i)
                expected.row(y)[i] = uint8_t((a.row(y)[i] * w0 + b.row(y)[i] * w1 + 128) >> 8);
        EXPECT_EQ(maxDifference(*mixed->bitmap(), expected), 0);
    }
}

TEST(BlendMixTest, PicturesOfDifferentSizesDoNotMix) {
    // 48 x 36 against 10 x 10: the mix works byte by byte, so there is no partner for most pixels
    // and the result is null.
    EXPECT_FALSE(mixImages(photo(false), Image::make(Bitmap(10, 10)), 0.5));
    EXPECT_FALSE(mixImages(nullptr, photo(false), 0.5));
}

} // namespace
} // namespace duet
