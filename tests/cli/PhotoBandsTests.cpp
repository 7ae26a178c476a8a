// duet-cli photo saving two JPEGs as a JPEG at full size: the banded road from the decoders to
// the encoder writes the file the whole-picture road writes, byte for byte, and leaves what it
// cannot draw in bands to that road.
#include "CliRunner.h"
#include "ManualMainQueue.h"
#include "TempDir.h"
#include "cli/ExportJob.h"
#include "cli/PhotoJob.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegSegment.h"
#include "platform/graphics/PhotoMetadata.h"

#include <cmath>
#include <gtest/gtest.h>

namespace duet {
namespace {

// An Exif block of one directory: the capture date and, when not upright, the orientation.
std::vector<uint8_t> exifBlock(uint16_t orientation) {
    const std::string date = "2024:05:06 07:08:09";
    const uint16_t entries = orientation == 1 ? 1 : 2;
    const uint32_t dateAt = 8 + 2 + 12 * entries + 4;
    std::vector<uint8_t> out{'I', 'I', 42, 0, 8, 0, 0, 0, uint8_t(entries), 0};
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    put(0x0132, 2), put(2, 2), put(uint32_t(date.size() + 1), 4), put(dateAt, 4);
    if (orientation != 1) put(0x0112, 2), put(3, 2), put(1, 4), put(orientation, 4);
    put(0, 4);
    out.insert(out.end(), date.begin(), date.end());
    out.push_back(0);
    return out;
}

// A photo with detail in every row and column, as a JPEG carrying that Exif block.
std::vector<uint8_t> photoJpeg(int width, int height, double seed, uint16_t orientation = 1) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(128 + 100 * std::sin(0.05 * x + seed));
            p[1] = uint8_t(128 + 90 * std::cos(0.07 * y + 2 * seed));
            p[2] = uint8_t((x * 7 + y * 3) & 255);
            p[3] = 255;
        }
    auto jpeg = encodeJPEG(b, 0.9);
    EXPECT_TRUE(jpeg);
    auto block = std::make_shared<const std::vector<uint8_t>>(exifBlock(orientation));
    return withPhotoMetadata(std::move(*jpeg), block, false);
}

class PhotoBandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        background_ = photoJpeg(1203, 901, 0.4);
        foreground_ = photoJpeg(1000, 1337, 1.9);
        ASSERT_TRUE(writeFileAtomically(dir_ / "a.jpg", background_));
        ASSERT_TRUE(writeFileAtomically(dir_ / "b.jpg", foreground_));
    }

    // The whole-picture road: both photos decoded, rendered, and saved by the JPEG sheet.
    std::vector<uint8_t> wholePicture(cli::PhotoJob job, double quality) {
        job.background = *Image::fromFile(dir_ / "a.jpg");
        job.foreground = *Image::fromFile(dir_ / "b.jpg");
        auto result = job.render();
        EXPECT_TRUE(result.ok());
        if (!result) return {};
        cli::ExportJob save{.format = SavingtypeMethod::JPG, .quality = quality};
        save.run(*result, (*result)->scale(), dir_ / "whole.jpg");
        return *readFile(dir_ / "whole.jpg");
    }

    test::ManualMainQueue main_;
    test::TempDir dir_;
    std::vector<uint8_t> background_, foreground_;
};

TEST_F(PhotoBandsTest, TheBandedFileIsTheWholePicturesFile) {
    struct Case {
        const char* name;
        std::optional<int> backgroundRow;
        std::optional<int> foregroundFilter, backgroundFilter;
        double zoom;
        Point move;
        std::optional<int> foregroundRow = std::nullopt;
        double foregroundAlpha = 1;
    };
    const Case cases[] = {
        {"multiply, sepia, zoomed", 1, 1, std::nullopt, 1.5, {0, 0}},
        {"zoomed past the top left", 2, 3, std::nullopt, 1.8, {-150, -120}},
        {"shrunk past the bottom right", std::nullopt, 6, 1, 0.4, {90, 160}},
        {"the photos as they are", std::nullopt, std::nullopt, std::nullopt, 1.0, {0, 0}},
        {"overlay in front, faded", 1, std::nullopt, std::nullopt, 1.2, {10, 40}, 3, 0.7},
        {"blurred in front, median behind", std::nullopt, 13, 11, 1.3, {-40, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cli::PhotoJob job;
        job.backgroundRow = c.backgroundRow;
        job.foregroundRow = c.foregroundRow;
        job.foregroundAlpha = c.foregroundAlpha;
        if (c.foregroundFilter)
            job.foregroundFilter = cli::PhotoJob::FilterChoice{*c.foregroundFilter, {}};
        if (c.backgroundFilter)
            job.backgroundFilter = cli::PhotoJob::FilterChoice{*c.backgroundFilter, {}};
        job.zoom = c.zoom;
        job.move = c.move;
        auto banded = job.renderJpegInBands(background_, foreground_, 0.92);
        ASSERT_TRUE(banded.has_value());
        EXPECT_TRUE(*banded == wholePicture(job, 0.92)) << "the same bytes";
    }
    // As the tool runs it, the kept capture date and all.
    auto run = test::runCli(dir_.path(), "photo a.jpg b.jpg --bg-row 1 --fg-filter 1 --zoom 1.5 "
                                         "--quality 0.92 -o cli.jpg");
    ASSERT_EQ(run.status, 0) << run.err;
    cli::PhotoJob job;
    job.backgroundRow = 1;
    job.foregroundFilter = cli::PhotoJob::FilterChoice{1, {}};
    job.zoom = 1.5;
    EXPECT_TRUE(*readFile(dir_ / "cli.jpg") == wholePicture(job, 0.92));
    EXPECT_FALSE(jpegExifBlock(*readFile(dir_ / "cli.jpg")).empty());
}

TEST_F(PhotoBandsTest, WhatNeedsTheWholePictureIsLeftToIt) {
    cli::PhotoJob halftone;
    halftone.foregroundFilter = cli::PhotoJob::FilterChoice{14, {}};
    EXPECT_FALSE(halftone.renderJpegInBands(background_, foreground_, 0.9));
    cli::PhotoJob faded;
    faded.backgroundRow = 1;
    faded.backgroundAlpha = 0.5;
    EXPECT_FALSE(faded.renderJpegInBands(background_, foreground_, 0.9));
    cli::PhotoJob plain;
    EXPECT_FALSE(plain.renderJpegInBands(photoJpeg(400, 300, 0.4, 6), foreground_, 0.9))
        << "a photo turned by its Exif orientation";
    std::vector<uint8_t> cut(background_.begin(), background_.begin() + background_.size() / 2);
    EXPECT_FALSE(plain.renderJpegInBands(cut, foreground_, 0.9)) << "a truncated file";
    // Scrambled entropy-coded bytes just before the end marker: the picture still decodes,
    // and the whole road says it is damaged.
    std::vector<uint8_t> damaged = background_;
    for (size_t i = damaged.size() - 40; i < damaged.size() - 4; i += 3)
        if (damaged[i] != 0xFF && damaged[i - 1] != 0xFF) damaged[i] ^= 0x5A;
    EXPECT_FALSE(plain.renderJpegInBands(damaged, foreground_, 0.9)) << "a damaged file";
    ASSERT_TRUE(writeFileAtomically(dir_ / "damaged.jpg", damaged));
    auto warned = test::runCli(dir_.path(), "photo damaged.jpg b.jpg -o damaged-out.jpg");
    EXPECT_EQ(warned.status, 0);
    EXPECT_NE(warned.err.find("JPEG data is damaged"), std::string::npos) << warned.err;
    // The tool saves those the whole-picture way, and says why it cannot read a bad file.
    ASSERT_TRUE(writeFileAtomically(dir_ / "cut.jpg", cut));
    EXPECT_EQ(test::runCli(dir_.path(), "photo a.jpg b.jpg --fg-filter 14 -o dots.jpg").status, 0);
    auto bad = test::runCli(dir_.path(), "photo cut.jpg b.jpg -o bad.jpg");
    EXPECT_NE(bad.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.jpg"));
}

} // namespace
} // namespace duet
