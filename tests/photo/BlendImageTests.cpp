/*
 * Checks the pixels that blending a photo over itself and tinting it produce, on a picture of 4 x
 * 3 pixels small enough to work out by hand. The tests go from the row that returns the photo
 * unchanged, through the canvas scale and the tinted rows, to the inputs that yield no picture.
 * Pixels are premultiplied RGBA bytes, and the one transparent pixel at the top right shows
 * whether a tint respects the photo's mask.
 */
#include "photo/BlendFilter.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

// A small picture with a transparent corner, so that the tint's mask shows.
ImagePtr photo() {
    Bitmap b(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            bool hole = x == 3 && y == 0;
            // The colour bytes of the hole are zero as well, because a premultiplied pixel can't
            // have colour without alpha. Elsewhere red grows with x and green with y: pixel (1, 1)
            // is 90, 90, 90.
            p[0] = hole ? 0 : uint8_t(40 + 50 * x), p[1] = hole ? 0 : uint8_t(30 + 60 * y),
            p[2] = hole ? 0 : 90;
            p[3] = hole ? 0 : 255;
        }
    return Image::make(std::move(b));
}

std::array<int, 4> pixel(const ImagePtr& image, int x, int y) {
    const uint8_t* p = image->bitmap()->row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

TEST(BlendImage, RowZeroGivesThePhotoAtFullAndAtNoOpacity) {
    BlendFilter blends;
    auto p = photo();
    for (double alpha : {1.0, 0.0}) {
        auto out = blends.blendImage(p, p, 0, alpha, 1.0);
        ASSERT_TRUE(out);
        EXPECT_EQ(*out->bitmap(), *p->bitmap()) << "alpha " << alpha;
    }
}

TEST(BlendImage, CanvasFollowsTheScale) {
    // A scale of 3 gives 4 x 3 = 12 pixels across, while the size in points stays that of the
    // photo.
    auto out = BlendFilter().blendImage(photo(), photo(), 1, 0.5, 3.0);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), (Size{4, 3}));
    EXPECT_EQ(out->pixelWidth(), 12);
    EXPECT_EQ(out->scale(), 3.0);
}

TEST(BlendImage, ColorRowAtNoOpacityShowsOnlyItsTintThroughTheMask) {
    // At opacity 0 the photo adds nothing and the tint remains: 84 x 0.6 = 50.4, 13 x 0.6 = 7.8,
    // 110 x 0.6 = 66 and 255 x 0.6 = 153, rounded to 50, 8, 66 and 153.
    auto out = BlendFilter().blendImage(photo(), photo(), 12, 0.0, 1.0);
    ASSERT_TRUE(out);
    // 84, 13, 110 at opacity 0.6, premultiplied.
    EXPECT_EQ(pixel(out, 0, 2), (std::array<int, 4>{50, 8, 66, 153}));
    EXPECT_EQ(pixel(out, 3, 0)[3], 0) << "the photo's transparent pixel stays clear";
}

TEST(BlendImage, RowOutsideTheCatalogueYieldsNothing) {
    BlendFilter blends;
    // The rows run from 0 to 17, so 18 is the first one past the end. A null picture in a valid
    // row gives the same empty result.
    EXPECT_FALSE(blends.blendImage(photo(), photo(), 18, 1.0, 1.0));
    EXPECT_FALSE(blends.blendImage(photo(), photo(), -1, 1.0, 1.0));
    EXPECT_FALSE(blends.blendImage(nullptr, photo(), 1, 1.0, 1.0));
}

TEST(TintImage, LightenTintSaturatesRedAndFollowsTheMask) {
    // The red of row 5 is above 1.0, so it has to stop at 255 and must not wrap round to a small
    // byte.
    auto tint = BlendFilter::tintImage(*BlendFilter::tintColor(5), *photo());
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->scale(), 1.0);
    EXPECT_EQ(tint->pixelWidth(), 4);
    EXPECT_EQ(pixel(tint, 1, 1), (std::array<int, 4>{255, 150, 149, 255}));
    EXPECT_EQ(pixel(tint, 3, 0)[3], 0);
}

TEST(TintImage, UsesTheWholePointsOfAScaledPicture) {
    auto p = Image::make(photo()->bitmap(), 2.0); // 2 x 1.5 points
    auto tint = BlendFilter::tintImage(Color::white(), *p);
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->pixelWidth(), 2);
    // The height of 1.5 points loses its fraction and becomes one pixel, and the tint is made at
    // 1x, not at the photo's scale of 2.
    EXPECT_EQ(tint->pixelHeight(), 1);
}

// A picture whose pixels never come.
class NoPixels : public ImageSource {
public:
    // The size is known although render() gives nothing, so the failure shows up only when the
    // pixels are asked for.
    Rect extent() const override { return {0, 0, 8, 6}; }
    std::optional<Bitmap> render(const Rect&) const override { return std::nullopt; }
};

TEST(BlendImage, APictureWithoutPixelsBlendsToNothingOnTintedRowsToo) {
    const ImagePtr broken = Image::lazy(std::make_shared<NoPixels>());
    // Row 0 has no tint while 4 and 12 have one, so both ways through the blend meet the missing
    // pixels.
    for (int row : {0, 4, 12})
        EXPECT_FALSE(BlendFilter().blendImage(broken, broken, row, 0.5, 2.0)) << row;
    EXPECT_FALSE(BlendFilter::tintImage(Color{1, 0, 0, 1}, *broken));
}

} // namespace
} // namespace duet
