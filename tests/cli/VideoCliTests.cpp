// duet-cli video as a user runs it. The clips come from the tool itself: `video still`
// turns pictures made here into short movies.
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

// The folder and its clips are made once and shared by the suite, so a test also sees files that
// earlier tests left behind. A name that a test expects to be absent, such as x.mp4, must not be
// the output of a command that succeeds elsewhere in the suite.
class VideoCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        picture("red.png", {220, 40, 40});
        picture("blue.png", {40, 40, 220});
        // File names in the commands are relative, because run() hands the shared folder to the
        // runner. The pictures have to be there before the clips can be made from them.
        ASSERT_EQ(run("video still red.png -o red.mp4").status, 0);
        ASSERT_EQ(run("video still blue.png -o blue.mp4").status, 0);
        // Text under a movie's name gives the failure tests an input that exists but can't be read
        // as a movie.
        ASSERT_TRUE(writeFileAtomically(*dir_ / "text.mp4", std::string("not a movie")));
    }
    static void TearDownTestSuite() { delete dir_; }

    static void picture(const std::string& name, std::array<uint8_t, 3> rgb) {
        Bitmap b(64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                // Four bytes per pixel in red, green, blue, alpha order. Alpha 255 makes the
                // picture opaque, so no background mixes into the clip's colour.
                uint8_t* p = b.row(y) + 4 * x;
                p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
            }
        ASSERT_TRUE(writeImageFile(b, *dir_ / name, ImageFileType::PNG));
    }

    static test::CliRun run(const std::string& args) { return test::runCli(dir_->path(), args); }

    // The mean colour of the centre of the frame at `seconds`.
    static std::array<double, 3> colourAt(const std::string& movie, double seconds) {
        std::string args =
            "video frame " + movie + " --time " + std::to_string(seconds) + " -o frame.png";
        // EXPECT is used because ASSERT needs a function that returns void, and this one returns
        // the mean. Each call writes frame.png anew.
        EXPECT_EQ(run(args).status, 0) << args;
        auto d = decodeImageFile(*dir_ / "frame.png");
        std::array<double, 3> mean{};
        // An unreadable frame gives three zeros, so the caller's colour comparison fails instead
        // of the test crashing.
        if (!d) return mean;
        for (int c = 0; c < 3; ++c) {
            // An 8-pixel border is left out, so blurring at the edges can't shift the mean. That
            // leaves 48 x 32 = 1536 pixels, the number the sum is divided by.
            for (int y = 8; y < 40; ++y)
                for (int x = 8; x < 56; ++x)
                    mean[size_t(c)] += d->bitmap.row(y)[4 * x + c];
            mean[size_t(c)] /= 32.0 * 48.0;
        }
        return mean;
    }

    static test::TempDir* dir_;
};

test::TempDir* VideoCliTest::dir_ = nullptr;

TEST_F(VideoCliTest, UsageErrorsExitWithTwo) {
    // Status 2 means the command line itself is malformed: a missing or unknown subcommand, too
    // few inputs, no output, an unknown quality or a negative time. Well-formed commands that fail
    // at their work end with 1, as the next test checks.
    for (const char* args :
         {"video", "video bogus", "video blend red.mp4 -o x.mp4", "video blend red.mp4 blue.mp4",
          "video merge red.mp4 -o x.mp4", "video convert red.mp4 --quality ultra -o x.mp4",
          "video frame red.mp4 --time -1 -o x.png", "video info"})
        EXPECT_EQ(run(args).status, 2) << args;
}

TEST_F(VideoCliTest, FailuresExitWithOneAndOneLine) {
    for (const char* args :
         {"video blend text.mp4 blue.mp4 -o x.mp4", "video blend red.mp4 missing.mp4 -o x.mp4",
          "video blend red.mp4 blue.mp4 -o no/such/x.mp4", "video merge red.mp4 text.mp4 -o x.mp4",
          "video convert text.mp4 -o x.mp4", "video frame red.mp4 --time 9 -o x.png",
          "video still text.mp4 -o x.mp4", "video info text.mp4"}) {
        auto r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        // Counting line feeds pins the message to one complete line, with its line end.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
    // A failed run must leave no partial output. The commands above that write a movie all name
    // x.mp4, so one check covers them.
    EXPECT_FALSE(std::filesystem::exists(*dir_ / "x.mp4"));
}

TEST_F(VideoCliTest, BlendWritesTheFixedFileAndTheOutputAndReplacesBoth) {
    // Told to share the home's folders, the run leaves the app's fixed file where the app puts it.
    auto r = run("--shared-folders video blend red.mp4 blue.mp4 -o blend.mp4");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, ""); // no progress bar off a terminal
    EXPECT_TRUE(std::filesystem::exists(*dir_ / "home" / "Documents" / "BlendFx1.mp4"));
    // The first clip counts half and the second a quarter: red is 110 + 10 = 120 and blue is 20 +
    // 55 = 75. The margin of 8 allows for lossy video coding.
    auto mixed = colourAt("blend.mp4", 0.5);
    EXPECT_NEAR(mixed[0], 0.5 * 220 + 0.25 * 40, 8);
    EXPECT_NEAR(mixed[2], 0.5 * 40 + 0.25 * 220, 8);

    // The same output name with the inputs swapped: blue must now be 120, where a file left from
    // the first run would still show 75.
    ASSERT_EQ(run("--shared-folders video blend blue.mp4 red.mp4 -o blend.mp4").status, 0);
    auto swapped = colourAt("blend.mp4", 0.5);
    EXPECT_NEAR(swapped[2], 0.5 * 220 + 0.25 * 40, 8);
}

TEST_F(VideoCliTest, MergeConvertAndInfo) {
    ASSERT_EQ(run("--shared-folders video merge red.mp4 blue.mp4 -o merged.mp4").status, 0);
    EXPECT_TRUE(std::filesystem::exists(*dir_ / "home" / "tmp" / "mergedVideo.mp4"));
    // At 0.05 seconds the first clip is still showing, so the frame is red.
    EXPECT_NEAR(colourAt("merged.mp4", 0.05)[0], 220, 10);
    auto info = run("video info merged.mp4");
    ASSERT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("size: 64 x 48"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("preferred transform: [1 0 0 1 0 0]"), std::string::npos);
    EXPECT_NE(info.out.find("audio"), std::string::npos);

    ASSERT_EQ(run("--shared-folders video convert merged.mp4 --quality low -o low.mp4").status, 0);
    EXPECT_TRUE(std::filesystem::exists(*dir_ / "home" / "Documents" / "Convert" / "Convert.mp4"));
    EXPECT_NE(run("video info low.mp4").out.find("size: 64 x 48"), std::string::npos);
}

} // namespace
} // namespace duet
