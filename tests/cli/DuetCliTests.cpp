// duet-cli as a user runs it: exit statuses, the error line, and the pictures it writes.
#include "CliRunner.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace duet {
namespace {

// Every test runs the real program in a temporary folder of its own. The runner changes into that
// folder first, so the bare file names in the arguments refer to the pictures written here.
class DuetCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        writePicture("base.png", 40, 30, {200, 100, 50, 255});
        writePicture("top.png", 20, 15, {10, 120, 240, 255});
        writePicture("tall.png", 30, 60, {90, 90, 90, 255});
        // Four bytes of a JPEG header followed by text: enough to look like a JPEG, not enough to
        // decode. The explicit length of 11 covers the 4 header bytes and the 7 of " broken".
        ASSERT_TRUE(
            writeFileAtomically(dir_ / "corrupt.jpg", std::string("\xFF\xD8\xFF\xE0 broken", 11)));
    }

    // Fills the picture with one colour, given as red, green, blue and alpha, so a test can
    // predict the result at any pixel.
    void writePicture(const std::string& name, int w, int h, std::array<uint8_t, 4> px) {
        Bitmap b(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::copy(px.begin(), px.end(), b.row(y) + 4 * x);
        ASSERT_TRUE(writeImageFile(b, dir_ / name, ImageFileType::PNG));
    }

    test::CliRun run(const std::string& args) { return test::runCli(dir_.path(), args); }

    // Uses EXPECT because ASSERT cannot leave a function that returns a value. On failure the
    // caller gets an empty image and its size checks fail too.
    DecodedImage decoded(const std::string& name) {
        auto d = decodeImageFile(dir_ / name);
        EXPECT_TRUE(d) << name;
        return d ? std::move(d.value()) : DecodedImage{};
    }

    test::TempDir dir_;
};

TEST_F(DuetCliTest, UsageErrorsExitWithTwo) {
    // The cases cover a missing command, an unknown one, a missing output or input, an unknown
    // mode, device or option, and values that are out of range or incomplete. Those that name
    // pictures use existing ones, so status 2 cannot come from a failed read.
    const char* cases[] = {
        "",
        "frobnicate",
        "composite base.png top.png --mode multiply",
        "composite base.png top.png --mode dissolve -o out.png",
        "composite base.png --mode normal -o out.png",
        "composite base.png top.png --mode normal --alpha 1.5 -o out.png",
        "composite base.png top.png --mode normal -o out.bmp",
        "blend-image base.png --row 18 -o out.png",
        "blend-image base.png -o out.png",
        "photo base.png top.png --device watch -o out.png",
        "photo base.png top.png --move 3 -o out.png",
        "photo base.png top.png --bogus -o out.png",
    };
    for (const char* args : cases)
        EXPECT_EQ(run(args).status, 2) << args;
}

TEST_F(DuetCliTest, HelpExitsWithZero) {
    auto r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* command : {"composite", "blend-image", "photo"})
        EXPECT_NE(r.out.find(command), std::string::npos);
    EXPECT_EQ(run("photo --help").status, 0);
}

TEST_F(DuetCliTest, FailuresExitWithOneAndOneErrorLine) {
    // Well-formed commands that fail while working: an input that does not exist, one that does
    // not decode, and an output folder that is not there.
    for (const char* args : {"composite missing.png top.png --mode normal -o out.png",
                             "composite corrupt.jpg top.png --mode normal -o out.png",
                             "blend-image base.png --row 1 -o no/such/folder/out.png"}) {
        auto r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        // Counting line ends catches both a silent failure and extra output around the message.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
}

TEST_F(DuetCliTest, CompositeStretchesTopOverBaseInEachFormat) {
    // No format option is given, so the output's extension alone selects the encoder.
    for (const char* out : {"c.png", "c.jpg", "c.tif"}) {
        ASSERT_EQ(run(std::string("composite base.png top.png --mode multiply -o ") + out).status,
                  0)
            << out;
        auto d = decoded(out);
        // The canvas takes the base's 40 x 30; the 20 x 15 top is stretched to fill it.
        EXPECT_EQ(d.bitmap.width(), 40);
        EXPECT_EQ(d.bitmap.height(), 30);
    }
    DecodedImage png = decoded("c.png"); // kept: p points into its pixels
    // 40 bytes at 4 per pixel is the pixel at x = 10. Both inputs are flat colours, so any pixel
    // would serve.
    const uint8_t* p = png.bitmap.row(10) + 40;
    // 200 x 10 / 255, 100 x 120 / 255, 50 x 240 / 255
    EXPECT_NEAR(p[0], 8, 1);
    EXPECT_NEAR(p[1], 47, 1);
    EXPECT_NEAR(p[2], 47, 1);
}

TEST_F(DuetCliTest, BlendImageCanvasFollowsTheScale) {
    ASSERT_EQ(run("blend-image base.png --row 4 --alpha 0.5 --scale 2 -o b.png").status, 0);
    // The canvas grows with the scale: 40 x 2 = 80.
    EXPECT_EQ(decoded("b.png").bitmap.width(), 80);
}

TEST_F(DuetCliTest, NothingIsMadeBeyondThePixelLimitThatReadingRefuses) {
    // 700 x 600 pixels, 16 times over: 107.5 megapixels; 1100 x 1000 ten times over: 110.
    writePicture("wide.png", 700, 600, {90, 160, 30, 255});
    writePicture("large.png", 1100, 1000, {90, 160, 30, 255});
    // Both inputs are far below the limit, at 420,000 and 1,100,000 pixels, so it is the size of
    // the result that is refused: 11200 x 9600 is 107,520,000 pixels and 11000 x 10000 is
    // 110,000,000.
    struct Case {
        const char* args;
        const char* output;
        const char* message;
    } cases[] = {
        {"blend-image wide.png --row 1 --scale 16 -o big.jpg", "big.jpg",
         "the blend canvas of 11200 x 9600 pixels exceeds the limit of 100000000 pixels"},
        {"export large.png --size 10 -o big.png", "big.png",
         "the resized picture of 11000 x 10000 pixels exceeds the limit of 100000000 pixels"},
    };
    for (const auto& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // The refusal must leave no output behind, not even an empty file.
        EXPECT_FALSE(std::filesystem::exists(dir_ / c.output)) << c.args;
    }
}

TEST_F(DuetCliTest, PhotoRendersAtTheBackgroundsFullSizeUnlessAskedForTheScreensScale) {
    for (const char* device : {"phone", "tablet"}) {
        const std::string args = "photo base.png tall.png --fg-row 1 --fg-alpha 0.5 --zoom 1.5 "
                                 "--move 10,5 --device " +
                                 std::string(device) + " -o full.png";
        ASSERT_EQ(run(args).status, 0) << device;
        auto full = decoded("full.png");
        EXPECT_EQ(full.bitmap.width(), 40) << device << ": the background photo's pixels";
        EXPECT_EQ(full.bitmap.height(), 30) << device;
    }
}

TEST_F(DuetCliTest, PhotoCapturesTheCanvasAtTheDeviceScale) {
    // Phone: the 40 x 30 photo covers 390 x 844 points, the canvas fits its shape into the
    // 390 x 474 bounding rectangle (390 x 292.5) and is captured at 3x.
    ASSERT_EQ(run("photo base.png tall.png --fg-row 1 --fg-alpha 0.5 --zoom 1.5 --move 10,5 "
                  "--scale -o p.png")
                  .status,
              0);
    auto phone = decoded("p.png");
    EXPECT_EQ(phone.bitmap.width(), 1170);
    EXPECT_EQ(phone.bitmap.height(), 878);
    // Tablet: the handed-over photo is 1573 x 1180 pixels (whole pixels), so the canvas in
    // the 820 x 810 bounding rectangle is 820 x 615.13 points, 1640 x 1231 pixels at 2x.
    ASSERT_EQ(run("photo base.png tall.png --device tablet --scale -o t.png").status, 0);
    auto tablet = decoded("t.png");
    EXPECT_EQ(tablet.bitmap.width(), 1640);
    EXPECT_EQ(tablet.bitmap.height(), 1231);
}

} // namespace
} // namespace duet
