// duet-cli export and photo as a user runs them: every format, checked with the tools
// others will open the files with.
#include "CliRunner.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

class ExportCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 120 x 90-pixel capture: 40 x 30 points on the phone.
        Bitmap b(120, 90);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) {
                uint8_t* p = b.row(y) + 4 * x;
                // The left 60 columns are orange and the right 60 are blue, all opaque.
                p[0] = x < 60 ? 210 : 30, p[1] = 90, p[2] = x < 60 ? 40 : 220, p[3] = 255;
            }
        ASSERT_TRUE(writeImageFile(b, dir_ / "capture.png", ImageFileType::PNG));
    }

    test::CliRun run(const std::string& args) { return test::runCli(dir_.path(), args); }
    // True only if the command exits with 0. Its output is discarded, and a tool that is not
    // installed also yields false, because the shell then reports a failure of its own.
    bool toolAccepts(const std::string& command) {
        std::string line = "cd '" + dir_.path().string() + "' && " + command + " >/dev/null 2>&1";
        return std::system(line.c_str()) == 0;
    }

    test::TempDir dir_;
};

TEST_F(ExportCliTest, EveryPictureFormatOpensInTheStandardTools) {
    // Each case gives the export options, the file to write and the command that must accept it.
    // The JPEG case names no format, so its extension decides; its check is the command "true",
    // which succeeds regardless, and the picture is decoded after the loop instead.
    struct Case {
        const char* args;
        const char* output;
        const char* check;
    } cases[] = {
        {"--format png", "out.png", "pngcheck out.png"},
        {"--format pdf --notes", "out.pdf", "qpdf --check out.pdf"},
        {"--format pdf-print --crop-marks --cmyk", "print.pdf", "qpdf --check print.pdf"},
        {"--format svg --transparent", "out.svg", "xmllint --noout out.svg"},
        {"--format tiff", "out.tiff", "tiffinfo out.tiff"},
        {"--quality 0.5", "out.jpg", "true"},
    };
    for (const auto& c : cases) {
        auto result = run(std::string("export capture.png ") + c.args + " -o " + c.output);
        // Stops at a failed export, since the tool would only report a missing file.
        ASSERT_EQ(result.status, 0) << c.args << ": " << result.err;
        EXPECT_TRUE(toolAccepts(c.check)) << c.check;
    }
    auto jpeg = decodeImageFile(dir_ / "out.jpg");
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->bitmap.width(), 120); // a size factor of 1 keeps the capture's pixels
}

TEST_F(ExportCliTest, SizeFactorScalesThePixels) {
    ASSERT_EQ(run("export capture.png --size 0.5 -o half.png").status, 0);
    auto png = decodeImageFile(dir_ / "half.png");
    ASSERT_TRUE(png);
    // 120 x 0.5 = 60 and 90 x 0.5 = 45.
    EXPECT_EQ(png->bitmap.width(), 60);
    EXPECT_EQ(png->bitmap.height(), 45);
}

TEST_F(ExportCliTest, TiffIsAddedToTheAppLibrary) {
    ASSERT_EQ(run("export capture.png --format tiff -o a.tiff").status, 0);
    ASSERT_EQ(run("export capture.png --format tiff -o b.tiff").status, 0);
    size_t files = 0;
    // This folder lies in the home that the runner sets for the program, and both runs share it.
    // Two files after two exports of the same picture show that the second neither replaces the
    // first nor is dropped as a duplicate.
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "home" / "Photo Library"))
        files += entry.path().extension() == ".tiff";
    EXPECT_EQ(files, 2u);
}

TEST_F(ExportCliTest, PhotoSavesByTheOutputsExtension) {
    auto result = run("photo capture.png capture.png -o composite.pdf");
    // There is no format option on this command line; the .pdf ending selects the format.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(toolAccepts("qpdf --check composite.pdf"));
    // The 4:3 capture fills the phone's width of 390 points and is 292.5 high. The pattern stops
    // at 292, so it matches whatever decimals follow, and the pipeline's status is that of grep.
    EXPECT_TRUE(toolAccepts("pdfinfo composite.pdf | grep -q 'Page size: *390 x 292'"));
}

TEST_F(ExportCliTest, PhotoResultsKeepTheSampleBackgroundsDateAndItsFullSize) {
    // A sample library photo: 960 x 640 stored, turned upright by its Exif orientation, with
    // a capture date.
    const char* resources = std::getenv("DUET_RESOURCES");
    ASSERT_NE(resources, nullptr);
    const auto sample = std::filesystem::path(resources) / "SampleLibrary" / "lavender-path.jpg";
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
    const std::string photo = "photo '" + sample.string() + "' capture.png --bg-row 1 -o ";
    for (const char* output : {"kept.jpg", "kept.tiff"}) {
        SCOPED_TRACE(output);
        ASSERT_EQ(run(photo + output).status, 0);
        EXPECT_TRUE(toolAccepts(std::string("identify-im6.q16 -verbose ") + output +
                                " | grep -q 'exif:DateTimeOriginal: 2023:10:08 09:14:00'"));
        EXPECT_TRUE(toolAccepts(std::string("identify-im6.q16 -verbose ") + output +
                                " | grep -q 'icc:description: sRGB'"));
        EXPECT_TRUE(
            toolAccepts(std::string("identify-im6.q16 ") + output + " | grep -q ' 640x960 '"));
    }
    ASSERT_EQ(run(photo + "kept.png").status, 0);
    EXPECT_TRUE(toolAccepts("pngcheck -t kept.png | grep -q '2023:10:08 09:14:00'"));
    // --scale keeps the screen-size capture: the canvas's 390 x 474 points hold the photo as
    // 316 x 474 points (the handed-over copy's own shape), 949 x 1422 pixels at 3x.
    ASSERT_EQ(run(photo + "screen.jpg --scale").status, 0);
    EXPECT_TRUE(toolAccepts("identify-im6.q16 screen.jpg | grep -q ' 949x1422 '"));
}

TEST_F(ExportCliTest, UnknownFormatsAreUsageErrors) {
    // An ending that names no known format is refused just like an unknown --format, even though
    // the picture exists. In the second command the output's valid .png ending does not rescue the
    // bad option.
    EXPECT_EQ(run("export capture.png -o out.gif").status, 2);
    EXPECT_EQ(run("export capture.png --format bmp -o out.png").status, 2);
    // The words are all valid here and only the picture is missing, hence 1 and not 2.
    EXPECT_EQ(run("export missing.png --format png -o out.png").status, 1);
}

} // namespace
} // namespace duet
