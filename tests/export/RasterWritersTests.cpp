/*
 * Runs the JPG and PNG exports and checks sizes, pixels and failure behaviour. The JPG export
 * hands back a picture and no file address, so its bytes are taken from the picture in the record.
 * The PNG export writes default.png into the documents folder, and its tests decode that file
 * again. In both, the requested size is in points and the display scale turns it into pixels. An
 * empty picture gives no record from either.
 */
#include "ExportFixtures.h"
#include "ReadOnlyFolder.h"
#include "TempDir.h"
#include "export/JPGDownload.h"
#include "export/PNGDownload.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegDataSource.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

using test::halvesPicture;
using test::pixelAt;

TEST(JPGDownload, UntouchedSlidersKeepThePictureAndItsEncodedBytes) {
    auto working = halvesPicture(120, 90, 3.0); // 40 x 30 points
    // The requested size equals the picture's 40 x 30 points and the display scale equals its own
    // 3, so there is no reason to draw it again.
    auto details = jpgDownload(*working, 40, 30, 1.0, 3.0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->saveType, SavingtypeMethod::JPG);
    EXPECT_FALSE(details->sharedURL);
    EXPECT_EQ(details->shareimage->size(), (Size{40, 30}));
    ASSERT_EQ(details->shareimage->pixelWidth(), 120);

    // Nothing was redrawn: the picture is the encoded data, which decodes to what it shows.
    auto bytes = jpegDataOf(*details->shareimage);
    ASSERT_TRUE(bytes);
    auto decoded = decodeImage(*bytes);
    ASSERT_TRUE(decoded);
    // Both sides come from the same JPEG data, so they must match exactly. The comparison with the
    // colours first drawn needs a margin of 3, because JPEG is lossy.
    EXPECT_EQ(decoded->bitmap, *details->shareimage->bitmap());
    auto left = pixelAt(decoded->bitmap, 10, 45);
    EXPECT_NEAR(left[0], 220, 3);
    EXPECT_NEAR(left[2], 20, 3);
}

TEST(JPGDownload, SizeArithmetic) {
    // Each row gives the picture, the request and the result. Only one requested side sets the
    // factor, and 999 marks the side that must be ignored. For 300 x 240 at 3x the picture is 100
    // x 80 points, the factor is 50 / 100 = 0.5, the result is 50 x 40 points, and at display
    // scale 2 that is 100 pixels wide.
    struct Case {
        int w, h;
        double scale, newWidth, newheight, display;
        Size points;
        int pixelWidth;
    } cases[] = {
        {1000, 800, 1, 500, 400, 1, {500, 400}, 500},  // factor 0.5 on 1000 x 800 points
        {1000, 800, 1, 500, 400, 3, {500, 400}, 1500}, // redrawn at the display's scale
        {300, 240, 3, 50, 40, 2, {50, 40}, 100},       // a 3x picture: s = v / k
        {100, 100, 1, 50, 70, 1, {50, 50}, 50},        // square: the width branch
        {80, 100, 1, 40, 999, 1, {40, 50}, 40},        // portrait: the width branch
        {100, 80, 1, 999, 40, 1, {50, 40}, 50},        // landscape: the height branch
    };
    for (const auto& c : cases) {
        auto details =
            jpgDownload(*halvesPicture(c.w, c.h, c.scale), c.newWidth, c.newheight, 0.8, c.display);
        ASSERT_TRUE(details) << c.w << "x" << c.h;
        // Sizes come from a division and a multiplication, so they are compared with a tiny
        // margin, while pixel counts must be exact.
        EXPECT_NEAR(details->shareimage->size().width, c.points.width, 1e-9);
        EXPECT_NEAR(details->shareimage->size().height, c.points.height, 1e-9);
        EXPECT_EQ(details->shareimage->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(details->shareimage->scale(), c.display);
    }
}

TEST(JPGDownload, EmptyPictureGivesNothing) {
    auto empty = Image::make(Bitmap());
    EXPECT_FALSE(jpgDownload(*empty, 0, 0, 1.0, 3.0));
}

class PNGDownloadTest : public ::testing::Test {
protected:
    test::TempHome home;
    // Gives nothing when the file is missing or can't be decoded, so callers assert on the result
    // before using it.
    std::optional<DecodedImage> writtenFile() {
        auto decoded = decodeImageFile(Files::documents() / "default.png");
        if (!decoded) return std::nullopt;
        return std::move(*decoded);
    }
};

TEST_F(PNGDownloadTest, FileHasThePointSizeTimesTheDisplayScale) {
    auto working = halvesPicture(40, 30, 1.0);
    auto details = pngDownload(working, 40, 30, false, 3.0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->saveType, SavingtypeMethod::PNG);
    EXPECT_EQ(details->sharedURL, Files::documents() / "default.png");
    EXPECT_EQ(details->shareimage, working); // the record keeps the picture as loaded
    auto file = writtenFile();
    ASSERT_TRUE(file);
    // 40 points x 3 = 120 pixels across and 30 x 3 = 90 down.
    EXPECT_EQ(file->bitmap.width(), 120);
    EXPECT_EQ(file->bitmap.height(), 90);
}

TEST_F(PNGDownloadTest, TransparencyKeptOrFlattenedOntoWhite) {
    // Both rounds write the same file, so the second also depends on the first being replaced.
    for (bool keep : {false, true}) {
        auto details = pngDownload(halvesPicture(40, 40, 1.0, true), 20, 20, keep, 1.0);
        ASSERT_TRUE(details);
        auto file = writtenFile();
        ASSERT_TRUE(file);
        EXPECT_EQ(file->bitmap.width(), 20);
        // Halving 40 x 40 to 20 x 20 shrinks the clear corner from 10 pixels to 5, so (1, 1) lies
        // inside it. (15, 15) lies in the blue half, which starts at 10.
        auto corner = pixelAt(file->bitmap, 1, 1);
        auto body = pixelAt(file->bitmap, 15, 15);
        if (keep)
            EXPECT_EQ(corner, (std::array<int, 4>{0, 0, 0, 0}));
        else
            EXPECT_EQ(corner, (std::array<int, 4>{255, 255, 255, 255}));
        EXPECT_EQ(body[3], 255);
        EXPECT_NEAR(body[2], 200, 2) << "keep " << keep;
    }
}

TEST_F(PNGDownloadTest, SecondExportReplacesTheFirst) {
    ASSERT_TRUE(pngDownload(halvesPicture(40, 30), 40, 30, false, 1.0));
    ASSERT_TRUE(pngDownload(halvesPicture(40, 30), 20, 15, false, 1.0));
    auto file = writtenFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->bitmap.width(), 20);
    int pngs = 0;
    // Counting the .png files shows that the second export didn't land beside the first under
    // another name.
    for (const auto& entry : std::filesystem::directory_iterator(Files::documents()))
        pngs += entry.path().extension() == ".png";
    EXPECT_EQ(pngs, 1);
}

TEST_F(PNGDownloadTest, WriteFailureIsReportedAndHandsNothingOn) {
    ConsoleCapture console;
    std::optional<SaveModelDetails> details;
    {
        // The folder is read-only just for this block, so the checks below run after the guard has
        // gone.
        test::ReadOnlyFolder readOnly(Files::documents());
        details = pngDownload(halvesPicture(8, 8), 8, 8, false, 1.0);
    }
    EXPECT_FALSE(details);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0].rfind("Error saving image: ", 0), 0u);
}

TEST_F(PNGDownloadTest, EmptyPictureWritesNothing) {
    EXPECT_FALSE(pngDownload(Image::make(Bitmap()), 0, 0, false, 3.0));
    // The file must be absent altogether, not merely empty.
    EXPECT_FALSE(std::filesystem::exists(Files::documents() / "default.png"));
}

} // namespace
} // namespace duet
