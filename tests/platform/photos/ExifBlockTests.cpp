#include "LibraryFixture.h"
#include "platform/graphics/JpegSegment.h"

namespace duet::test {
namespace {

TEST(ExifBlockTest, DateAndOrientationSurviveAJpegRoundTrip) {
    auto plain = encodeJPEG(halvesPicture(16, 8), 0.9);
    ASSERT_TRUE(plain.ok());
    // The date's text form stops at whole seconds, so a time without a fraction can be compared
    // exactly.
    double date = utc(2024, 5, 1, 10, 20, 30);
    auto dated = ExifBlock::insertIntoJpeg(*plain, {date, ImageOrientation::Right});
    ASSERT_TRUE(dated.ok());

    ExifFields read = ExifBlock::readFromJpeg(*dated);
    ASSERT_TRUE(read.dateTimeOriginal.has_value());
    EXPECT_EQ(*read.dateTimeOriginal, date);
    EXPECT_EQ(read.orientation, ImageOrientation::Right);
    // The picture itself is untouched and still decodes, turned by its orientation.
    auto decoded = decodeImage(*dated);
    ASSERT_TRUE(decoded.ok());
    // The 16 x 8 bitmap keeps its stored width; applying the quarter turn would have made it 8.
    EXPECT_EQ(decoded->bitmap.width(), 16);
    EXPECT_EQ(decoded->orientation, ImageOrientation::Right);
}

TEST(ExifBlockTest, MissingOrDamagedExifReadsAsNothing) {
    auto plain = encodeJPEG(halvesPicture(8, 8), 0.9);
    ASSERT_TRUE(plain.ok());
    ExifFields none = ExifBlock::readFromJpeg(*plain);
    EXPECT_FALSE(none.dateTimeOriginal);
    EXPECT_EQ(none.orientation, ImageOrientation::Up);

    // The data stops one byte after the Exif signature, so the reader has to notice the end and
    // report no date.
    std::vector<uint8_t> junk = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x10, 'E', 'x', 'i', 'f', 0, 0, 'I'};
    EXPECT_FALSE(ExifBlock::readFromJpeg(junk).dateTimeOriginal);
    EXPECT_FALSE(ExifBlock::insertIntoJpeg(std::vector<uint8_t>{1, 2, 3, 4}, {}).ok());

    auto tiff = encodeTIFF(halvesPicture(8, 8));
    ASSERT_TRUE(tiff.ok());
    EXPECT_FALSE(ExifBlock::readFromTiff(*tiff).dateTimeOriginal);
}

// A TIFF result keeps the photo's Exif directory behind its header and its first directory
// behind the pixels, past the 64 KB an APP1 segment holds: the date is read all the same.
TEST(ExifBlockTest, ATiffResultsDateIsReadWhereverItsDirectoriesLie) {
    Bitmap noise(160, 160);
    uint32_t state = 1;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            uint8_t* pixel = noise.row(y) + 4 * x;
            pixel[0] = uint8_t(state >> 24), pixel[1] = uint8_t(state >> 16);
            pixel[2] = uint8_t(state >> 8), pixel[3] = 255;
        }
    double date = utc(2022, 8, 9, 10, 11, 12);
    auto dated = ExifBlock::insertIntoJpeg(*encodeJPEG(halvesPicture(8, 8), 0.9),
                                           {date, ImageOrientation::Right});
    ASSERT_TRUE(dated.ok());
    auto tiff = encodeTIFF(noise, jpegExifBlock(*dated));
    ASSERT_TRUE(tiff.ok());
    ASSERT_GT(tiff->size(), 65536u);
    ExifFields read = ExifBlock::readFromTiff(*tiff);
    EXPECT_EQ(read.dateTimeOriginal, date);
    EXPECT_EQ(read.orientation, ImageOrientation::Up) << "the pixels are stored upright";
}

TEST(ExifBlockTest, ADateWrittenAfterADamagedAppZeroHeaderStillReadsBack) {
    // Found by the Exif fuzz target: an APP0 whose length is shorter than the length field
    // itself put the new block inside that header, where no reader found it.
    auto plain = encodeJPEG(halvesPicture(8, 8), 0.9);
    ASSERT_TRUE(plain.ok());
    std::vector<uint8_t> damaged = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01};
    damaged.insert(damaged.end(), plain->begin() + 2, plain->end());
    double date = utc(2020, 9, 13, 12, 26, 40);
    auto dated = ExifBlock::insertIntoJpeg(damaged, {date, ImageOrientation::Up});
    ASSERT_TRUE(dated.ok());
    EXPECT_EQ(ExifBlock::readFromJpeg(*dated).dateTimeOriginal, date);
}

TEST(ExifBlockTest, ParsesOnlyRealDates) {
    EXPECT_EQ(ExifBlock::parseDate("2021:02:03 04:05:06"), utc(2021, 2, 3, 4, 5, 6));
    EXPECT_EQ(ExifBlock::formatDate(utc(2021, 2, 3, 4, 5, 6)), "2021:02:03 04:05:06");
    // Zeros, blanks and month 13 keep the colon layout but name no date; dashes and trailing text
    // break the layout.
    for (const char* text : {"0000:00:00 00:00:00", "    :  :     :  :  ", "2021-02-03 04:05:06",
                             "2021:13:03 04:05:06", "2021:02:03 04:05:06 extra", ""})
        EXPECT_FALSE(ExifBlock::parseDate(text)) << text;
}

} // namespace
} // namespace duet::test
