// The crop arithmetic: the displayed picture, the box relative to it, the scale to the
// picture's pixels and the cut itself, with the video's scaled rectangle.
#include "tools/ImageCrop.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

// Each pixel's red and green hold its x and y divided by 16, so a cut shows where it came from.
Bitmap gradient(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(x / 16), p[1] = uint8_t(y / 16), p[2] = 0, p[3] = 255;
        }
    return b;
}

const uint8_t* pixel(const Image& image, int x, int y) {
    return image.bitmap()->row(y) + 4 * x;
}

TEST(ImageCropTest, DisplayedRectFitsAndCentresThePicture) {
    EXPECT_EQ(ImageCrop::displayedRect({4000, 3000}, {0, 0, 400, 300}), Rect(0, 0, 400, 300));
    EXPECT_EQ(ImageCrop::displayedRect({1000, 1000}, {10, 20, 400, 300}), Rect(60, 20, 300, 300));
    EXPECT_EQ(ImageCrop::displayedRect({2000, 500}, {0, 0, 400, 300}), Rect(0, 100, 400, 100));
    EXPECT_DOUBLE_EQ(ImageCrop::unitsPerPoint({4000, 3000}, {400, 300}), 10);
    EXPECT_DOUBLE_EQ(ImageCrop::unitsPerPoint({2000, 500}, {400, 300}), 5);
    EXPECT_EQ(ImageCrop::relativeRect({110, 40, 100, 50}, {60, 20, 300, 300}),
              Rect(50, 20, 100, 50));
}

// A 4000 x 3000 photo in a 400 x 300 view: ten pixels a point, so a 100-point box at the
// displayed picture's top-left corner cuts its top-left 1000 x 1000 pixels.
TEST(ImageCropTest, TheFourThousandByThreeThousandExampleCutsTheTopLeftThousand) {
    ImagePtr photo = Image::make(gradient(4000, 3000));
    auto cut = ImageCrop::cropShown(photo, {0, 0, 100, 100}, {0, 0, 400, 300});
    ASSERT_TRUE(cut) << cut.error().description;
    EXPECT_EQ((*cut)->pixelWidth(), 1000);
    EXPECT_EQ((*cut)->pixelHeight(), 1000);
    EXPECT_EQ(pixel(**cut, 0, 0)[0], 0);
    EXPECT_EQ(pixel(**cut, 999, 999)[0], 999 / 16);
    EXPECT_EQ(pixel(**cut, 999, 999)[1], 999 / 16);

    // The same box further in cuts from ten times its offset.
    auto inner = ImageCrop::cropShown(photo, {160, 48, 50, 50}, {0, 0, 400, 300});
    ASSERT_TRUE(inner);
    EXPECT_EQ((*inner)->pixelWidth(), 500);
    EXPECT_EQ(pixel(**inner, 0, 0)[0], 1600 / 16);
    EXPECT_EQ(pixel(**inner, 0, 0)[1], 480 / 16);
}

TEST(ImageCropTest, ABoxPartlyOutsideIsClippedAndOneWhollyOutsideCutsNothing) {
    ImagePtr photo = Image::make(gradient(400, 300));
    auto clipped = ImageCrop::crop(photo, {-50, 250, 100, 100}, 1);
    ASSERT_TRUE(clipped);
    EXPECT_EQ((*clipped)->pixelWidth(), 50);
    EXPECT_EQ((*clipped)->pixelHeight(), 50);
    for (Rect outside : {Rect(400, 0, 10, 10), Rect(-20, -20, 10, 10), Rect(0, 0, 0, 10)}) {
        auto none = ImageCrop::crop(photo, outside, 1);
        ASSERT_FALSE(none);
        EXPECT_EQ(none.error().code, kImageCropOutside);
    }
}

TEST(ImageCropTest, APictureWithoutPixelsCutsNothing) {
    auto none = ImageCrop::cropShown(nullptr, {0, 0, 10, 10}, {0, 0, 40, 30});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().code, kImageCropNoBitmap);
    auto empty = ImageCrop::crop(Image::make(Bitmap()), {0, 0, 10, 10}, 1);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().code, kImageCropNoBitmap);
}

// Rotated and high-density photos: the box is cut from what is seen, in pixels.
TEST(ImageCropTest, CutsTheUprightPictureInPixelsKeepingTheScale) {
    ImagePtr dense = Image::make(gradient(800, 600), 2.0);
    auto cut = ImageCrop::cropShown(dense, {0, 0, 100, 100}, {0, 0, 400, 300});
    ASSERT_TRUE(cut);
    EXPECT_EQ((*cut)->pixelWidth(), 200);
    EXPECT_EQ((*cut)->scale(), 2.0);
    EXPECT_EQ((*cut)->size(), Size(100, 100));

    // Stored 600 x 800 and turned a quarter: seen 800 x 600, the box's top-left corner is
    // the stored picture's bottom-left.
    ImagePtr turned = Image::make(gradient(600, 800), 1.0, ImageOrientation::Right);
    auto corner = ImageCrop::cropShown(turned, {0, 0, 100, 100}, {0, 0, 800, 600});
    ASSERT_TRUE(corner);
    EXPECT_EQ((*corner)->orientation(), ImageOrientation::Up);
    const uint8_t* p = pixel(**corner, 0, 0);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 799 / 16);
}

TEST(ImageCropTest, VideoRectScalesIntoTheShownFramesPixels) {
    // A 1920 x 1080 frame shown 384 x 216: five pixels a point.
    EXPECT_EQ(ImageCrop::videoCropRect({10, 20, 100, 50}, {384, 216}, {1920, 1080}),
              Rect(50, 100, 500, 250));
    // Clipped to the frame; a box off the frame gives nothing.
    EXPECT_EQ(ImageCrop::videoCropRect({300, 0, 200, 100}, {384, 216}, {1920, 1080}),
              Rect(1500, 0, 420, 500));
    EXPECT_TRUE(ImageCrop::videoCropRect({500, 0, 10, 10}, {384, 216}, {1920, 1080}).isEmpty());
    EXPECT_TRUE(ImageCrop::videoCropRect({0, 0, 10, 10}, {0, 0}, {1920, 1080}).isEmpty());

    AssetTrack portrait;
    portrait.naturalSize = {1920, 1080};
    portrait.preferredTransform = {0, 1, -1, 0, 1080, 0};
    EXPECT_EQ(ImageCrop::displaySize(portrait), Size(1080, 1920));
    AssetTrack plain;
    plain.naturalSize = {640, 480};
    EXPECT_EQ(ImageCrop::displaySize(plain), Size(640, 480));
}

} // namespace
} // namespace duet
