// The editor's working copies of the two photos: never more pixels than the canvas shows.
#include "photo/ViewSizePhoto.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

ImagePtr plain(int width, int height, ImageOrientation orientation = ImageOrientation::Up) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = 50, p[1] = 100, p[2] = 150, p[3] = 255;
        }
    return Image::make(std::move(b), 1.0, orientation);
}

TEST(ViewSizePhotoTest, ALargePhotoShrinksToCoverTheCanvasAtTheScreensScale) {
    // 130 x 158 points at 3x need 390 x 474 pixels; a 1600 x 1200 photo covers that
    // when its height is 474.
    ImagePtr photo = viewSizePhoto(plain(1600, 1200), {130, 158}, 3.0);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->pixelHeight(), 474);
    EXPECT_EQ(photo->pixelWidth(), 632);
    EXPECT_DOUBLE_EQ(photo->scale(), 3.0);
    EXPECT_NEAR(photo->size().height, 158, 0.5);
}

TEST(ViewSizePhotoTest, ASmallPhotoIsKeptAsItIs) {
    ImagePtr small = plain(300, 200);
    EXPECT_EQ(viewSizePhoto(small, {390, 474}, 3.0), small);
}

TEST(ViewSizePhotoTest, ATurnedPhotoComesOutUpright) {
    ImagePtr photo = viewSizePhoto(plain(1600, 1200, ImageOrientation::Right), {100, 100}, 2.0);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->orientation(), ImageOrientation::Up);
    EXPECT_EQ(photo->pixelWidth(), 200);
    EXPECT_EQ(photo->pixelHeight(), 267);
}

TEST(ViewSizePhotoTest, NothingWithoutPixelsOrCanvas) {
    EXPECT_FALSE(viewSizePhoto(nullptr, {390, 474}, 3.0));
    EXPECT_FALSE(viewSizePhoto(Image::make(Bitmap(0, 0)), {390, 474}, 3.0));
    EXPECT_FALSE(viewSizePhoto(plain(10, 10), {0, 474}, 3.0));
    EXPECT_FALSE(hasPixels(Image::make(Bitmap(0, 0))));
    EXPECT_TRUE(hasPixels(plain(1, 1)));
}

} // namespace
} // namespace duet
