// duet-cli filter, and the filter and adjust options of duet-cli photo.
#include "CliRunner.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace duet {
namespace {

// Runs the program on a small gradient and looks at exit statuses and pixels; the error text plays
// no part here.
class FilterCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bitmap b(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = b.row(y) + 4 * x;
                // Red runs from 0 to 234 across and green from 100 to 216 down, while blue stays
                // at 60. Green never equals blue, so no input pixel is grey and equal channels in
                // a result prove that a filter ran.
                p[0] = uint8_t(x * 6), p[1] = uint8_t(100 + y * 4), p[2] = 60, p[3] = 255;
            }
        ASSERT_TRUE(writeImageFile(b, dir_ / "in.png", ImageFileType::PNG));
        // Begins like a PNG signature but breaks off after four bytes, so decoding fails.
        ASSERT_TRUE(writeFileAtomically(dir_ / "corrupt.png", std::string("\x89PNG broken")));
    }

    int run(const std::string& args) { return test::runCli(dir_.path(), args).status; }

    // Converts to RGBA so that the tests can index channels the same way whatever layout the
    // decoder returns.
    Bitmap written(const std::string& name) {
        auto d = decodeImageFile(dir_ / name);
        EXPECT_TRUE(d) << name;
        return d ? d->bitmap.toRGBA() : Bitmap{};
    }

    test::TempDir dir_;
};

TEST_F(FilterCliTest, FilterRendersOverTheOutputsExtent) {
    ASSERT_EQ(run("filter in.png --name CIGaussianBlur --param inputRadius=3 -o blur.png"), 0);
    Bitmap blur = written("blur.png");
    EXPECT_EQ(blur.width(), 40) << "a blurred picture keeps its extent";
    EXPECT_EQ(blur.height(), 30);

    ASSERT_EQ(run("filter in.png --name CIPhotoEffectMono -o mono.png"), 0);
    Bitmap mono = written("mono.png");
    ASSERT_EQ(mono.width(), 40);
    const uint8_t* p = mono.row(12) + 4 * 20;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);

    ASSERT_EQ(run("filter in.png --name CICrystallize --param inputRadius=8 "
                  "--param inputCenter=5,-3 -o cells.png"),
              0);
    EXPECT_EQ(written("cells.png").height(), 30);
}

TEST_F(FilterCliTest, ExtremeParametersAreHeldToTheFiltersRange) {
    // An exposure of 128 stops once overflowed into a crash; it now looks like 16 stops.
    ASSERT_EQ(run("filter in.png --name CIExposureAdjust --param inputEV=128 -o far.png"), 0);
    ASSERT_EQ(run("filter in.png --name CIExposureAdjust --param inputEV=16 -o end.png"), 0);
    Bitmap far = written("far.png"), end = written("end.png");
    ASSERT_EQ(far.width(), end.width());
    // Starts at row 0 and runs over byteCount() bytes, so every pixel is compared. Equality must
    // be exact, since both values end up as the same exposure.
    EXPECT_TRUE(std::equal(far.row(0), far.row(0) + far.byteCount(), end.row(0)));
    // Not-a-number has no place in a range and is refused as a usage error, while 1e300 is finite
    // and is merely limited.
    EXPECT_EQ(run("filter in.png --name CIExposureAdjust --param inputEV=nan -o x.png"), 2);
    EXPECT_EQ(run("filter in.png --name CIGaussianBlur --param inputRadius=1e300 -o x.png"), 0);
}

TEST_F(FilterCliTest, FilterRefusesBadWordsWithTwoAndBadPicturesWithOne) {
    // Status 2 means the words are wrong: an unknown filter or parameter, a missing name, output
    // or value, or the wrong count of numbers. Status 1 means they were understood but the work
    // failed; the colour cube belongs there, because its dimension is a valid parameter but no
    // cube data comes with it.
    struct Case {
        const char* args;
        int status;
    } cases[] = {
        {"filter in.png --name CINoSuchFilter -o out.png", 2},
        {"filter in.png -o out.png", 2},
        {"filter in.png --name CISepiaTone", 2},
        {"filter in.png --name CISepiaTone --param inputWidth=3 -o out.png", 2},
        {"filter in.png --name CISepiaTone --param inputIntensity -o out.png", 2},
        {"filter in.png --name CISepiaTone --param inputIntensity=strong -o out.png", 2},
        {"filter in.png --name CISepiaTone --param inputIntensity=1,2 -o out.png", 2},
        {"filter in.png --name CICrystallize --param inputCenter=4 -o out.png", 2},
        {"filter in.png --name CISepiaTone --param -o out.png", 2},
        {"filter corrupt.png --name CISepiaTone -o out.png", 1},
        {"filter missing.png --name CISepiaTone -o out.png", 1},
        {"filter in.png --name CIColorCubeWithColorSpace --param inputCubeDimension=3 -o out.png",
         1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.args), c.status) << c.args;
}

// A device that never ends and a pipe are refused with a line before anything is read, so
// memory does not grow and the command does not wait.
TEST_F(FilterCliTest, FilterRefusesDevicesAndPipesWithALine) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);
    for (const std::string input : {"/dev/zero", "pipe.png"}) {
        auto result =
            test::runCli(dir_.path(), "filter " + input + " --name CISepiaTone -o out.png");
        EXPECT_EQ(result.status, 1) << input;
        EXPECT_NE(result.err.find("cannot read " + input +
                                  ": not a regular file (a device, a pipe or a socket)"),
                  std::string::npos)
            << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.png"));
}

// A JPEG into a JPEG goes in bands; a broken or damaged one, or a filter that needs the whole
// picture, takes the whole road, with its words.
TEST_F(FilterCliTest, AJpegIntoAJpegGivesThePictureOrTheWholeRoadsWords) {
    auto jpeg = encodeJPEG(written("in.png"), 0.92);
    ASSERT_TRUE(jpeg);
    ASSERT_TRUE(writeFileAtomically(dir_ / "in.jpg", *jpeg));
    std::vector<uint8_t> cut(jpeg->begin(), jpeg->begin() + std::ptrdiff_t(jpeg->size() / 2));
    ASSERT_TRUE(writeFileAtomically(dir_ / "cut.jpg", cut));
    // Scrambled entropy-coded bytes just before the end marker: the picture still decodes.
    std::vector<uint8_t> damaged = *jpeg;
    for (size_t i = damaged.size() - 40; i < damaged.size() - 4; i += 3)
        if (damaged[i] != 0xFF && damaged[i - 1] != 0xFF) damaged[i] ^= 0x5A;
    ASSERT_TRUE(writeFileAtomically(dir_ / "damaged.jpg", damaged));
    for (const char* name : {"CIGaussianBlur", "CIMedianFilter", "CISepiaTone", "CIVignette"}) {
        ASSERT_EQ(run("filter in.jpg --name " + std::string(name) + " -o out.jpg"), 0) << name;
        Bitmap out = written("out.jpg");
        EXPECT_EQ(out.width(), 40) << name;
        EXPECT_EQ(out.height(), 30) << name;
    }
    struct Case {
        const char* file;
        int status;
        const char* words;
    } cases[] = {
        {"cut.jpg", 1, "cannot read cut.jpg"},
        {"damaged.jpg", 0, "JPEG data is damaged, the picture shows what decodes"},
    };
    for (const Case& c : cases) {
        std::string filter = std::string("filter ") + c.file + " --name CIGaussianBlur -o ";
        auto banded = test::runCli(dir_.path(), filter + "out-" + c.file);
        auto whole = test::runCli(dir_.path(), filter + "out.png");
        EXPECT_EQ(banded.status, c.status) << c.file;
        EXPECT_NE(banded.err.find(c.words), std::string::npos) << banded.err;
        EXPECT_EQ(banded.err, whole.err);
        EXPECT_EQ(std::filesystem::exists(dir_ / ("out-" + std::string(c.file))), c.status == 0);
    }
}

TEST_F(FilterCliTest, PhotoAppliesFilterAndAdjustRowsAsTheEditorDoes) {
    // The monochrome foreground covers the canvas at full opacity.
    ASSERT_EQ(run("photo in.png in.png --fg-filter 6 -o mono.png"), 0);
    Bitmap mono = written("mono.png");
    // Reads the centre of the canvas. Both layers are the same coloured picture, so grey there
    // means that the filtered foreground hides the background completely.
    const uint8_t* p = mono.row(mono.height() / 2) + 4 * (mono.width() / 2);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);

    // A hue turn of zero on both layers is the plain composite, up to rounding.
    ASSERT_EQ(run("photo in.png in.png -o plain.png"), 0);
    ASSERT_EQ(run("photo in.png in.png --adjust 6 --value 0 --on both -o hue.png"), 0);
    Bitmap plain = written("plain.png"), hue = written("hue.png");
    ASSERT_EQ(plain.width(), hue.width());
    // Samples the canvas instead of reading every byte. A step of 13 shares no factor with the 4
    // bytes of a pixel, so the samples pass through all four channels in turn.
    for (int y = 0; y < plain.height(); y += 97)
        for (int i = 0; i < 4 * plain.width(); i += 13)
            ASSERT_NEAR(plain.row(y)[i], hue.row(y)[i], 2);

    // Both layers can carry a filter in one run, and a value goes with the background's row. Row
    // 15 is accepted here, while 16 is refused in the next test.
    EXPECT_EQ(run("photo in.png in.png --bg-filter 15 --bg-value 12 --fg-filter 1 -o c.png"), 0);
}

TEST_F(FilterCliTest, PhotoRefusesFilterAndAdjustOptionsThatDoNotFit) {
    // Some of these fail on one word, such as filter row 16 or the side "sideways". Others fail on
    // the combination: a filter value without a filter row, an adjust row without a value, or a
    // value without an adjust row.
    for (const char* args : {
             "photo in.png in.png --bg-filter 16 -o out.png",
             "photo in.png in.png --bg-value 0.5 -o out.png",
             "photo in.png in.png --bg-filter 14 --bg-value 30 -o out.png",
             "photo in.png in.png --fg-filter 14 --fg-value 10 -o out.png",
             "photo in.png in.png --adjust 2 -o out.png",
             "photo in.png in.png --adjust 8 --value 0.5 -o out.png",
             "photo in.png in.png --adjust 2 --value 0.5 --on sideways -o out.png",
             "photo in.png in.png --adjust 0 --value 0.8 --on background -o out.png",
             "photo in.png in.png --value 0.5 -o out.png",
         })
        EXPECT_EQ(run(args), 2) << args;
}

} // namespace
} // namespace duet
