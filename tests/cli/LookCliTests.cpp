// duet-cli looks, look, video look and video crop as a user runs them, on pictures and
// movies made here.
#include "CliRunner.h"
#include "TempDir.h"
#include "platform/graphics/ImageCodec.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace duet {
namespace {

// The folder, the picture and the movie are made once and shared by all tests of the suite.
// Results stay in the folder from test to test, so a test must write its output under other names
// than halves.png and halves.mp4.
class LookCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        // Left half orange, right half teal: a look or a crop that goes wrong shows.
        Bitmap b(64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = b.row(y) + 4 * x;
                bool left = x < 32;
                p[0] = left ? 230 : 20, p[1] = left ? 140 : 160, p[2] = left ? 30 : 170;
                p[3] = 255;
            }
        ASSERT_TRUE(writeImageFile(b, *dir_ / "halves.png", ImageFileType::PNG));
        // The movie comes from the tool itself, so the video tests also rely on video still
        // working.
        ASSERT_EQ(run("video still halves.png -o halves.mp4").status, 0);
    }
    static void TearDownTestSuite() { delete dir_; }

    static test::CliRun run(const std::string& args) { return test::runCli(dir_->path(), args); }

    // A file that cannot be decoded gives an empty bitmap, so callers check the size or isEmpty
    // before reading pixels.
    static Bitmap picture(const std::string& name) {
        auto d = decodeImageFile(*dir_ / name);
        return d ? std::move(d->bitmap) : Bitmap();
    }

    // Each call overwrites frame.png, but the pixels are already in memory on return, so an
    // earlier frame stays valid after a later call.
    static Bitmap frame(const std::string& movie) {
        EXPECT_EQ(run("video frame " + movie + " --time 0.5 -o frame.png").status, 0) << movie;
        return picture("frame.png");
    }

    // There is no bounds check: x and y must lie inside the picture. Alpha is left out.
    static std::array<int, 3> at(const Bitmap& b, int x, int y) {
        const uint8_t* p = b.row(y) + 4 * x;
        return {p[0], p[1], p[2]};
    }

    static test::TempDir* dir_;
};

test::TempDir* LookCliTest::dir_ = nullptr;

void expectNear(std::array<int, 3> got, std::array<int, 3> want, int tolerance) {
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], tolerance) << "channel " << k;
}

TEST_F(LookCliTest, ListsTheLooksAndWritesTheirThumbnails) {
    auto listed = run("looks");
    ASSERT_EQ(listed.status, 0) << listed.err;
    // One look a line, so newlines count looks; the thumbnails folder must then hold the same
    // number of files.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 23);
    EXPECT_EQ(listed.out.rfind("Original.jpg\nNature.jpg\n", 0), 0u);
    std::filesystem::create_directory(*dir_ / "thumbs");
    ASSERT_EQ(run("looks --thumbnails thumbs").status, 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(*dir_ / "thumbs"),
                            std::filesystem::directory_iterator()),
              23);
    // The ampersand has to survive in the file name, and the file has to hold a real picture.
    EXPECT_FALSE(picture("thumbs/B&w.jpg").isEmpty());
}

TEST_F(LookCliTest, LookOnAPhotoWithOrWithoutTheExtension) {
    for (const char* name : {"Invert", "Invert.jpg"}) {
        ASSERT_EQ(run(std::string("look halves.png --look ") + name + " -o inverted.png").status,
                  0);
        Bitmap out = picture("inverted.png");
        ASSERT_EQ(out.width(), 64);
        // Inverting is 255 minus each channel: orange 230, 140, 30 becomes 25, 115, 225, and teal
        // 20, 160, 170 becomes 235, 95, 85. One sample from each half shows that the whole picture
        // was treated.
        expectNear(at(out, 10, 10), {25, 115, 225}, 3);
        expectNear(at(out, 50, 40), {235, 95, 85}, 3);
    }
}

TEST_F(LookCliTest, VideoLookAndCrop) {
    auto looked = run("--shared-folders video look halves.mp4 --look Invert -o inverted.m4v");
    ASSERT_EQ(looked.status, 0) << looked.err;
    // With --shared-folders the run is expected to leave its movie under this fixed name in the
    // home's documents, besides the file asked for with -o.
    EXPECT_TRUE(std::filesystem::exists(*dir_ / "home/Documents/EffectVideo/EffectVideo.m4v"));
    Bitmap inverted = frame("inverted.m4v");
    // Video compression shifts colours more than a PNG does, hence 10 where the photo test allows
    // 3.
    expectNear(at(inverted, 10, 24), {25, 115, 225}, 10);

    // The region straddles the halves off-centre: orange on its left eight columns.
    auto cropped = run("video crop halves.mp4 --rect 24,8,32,20 -o cropped.mov");
    ASSERT_EQ(cropped.status, 0) << cropped.err;
    Bitmap region = frame("cropped.mov");
    // The sizes are asserted first, because reading a pixel outside a smaller or empty frame would
    // be invalid.
    ASSERT_EQ(region.width(), 32);
    ASSERT_EQ(region.height(), 20);
    // The crop starts at column 24 and the colours change at 32, so orange fills output columns 0
    // to 7. Column 2 comes from source column 26, orange, and column 20 from 44, teal. A crop
    // starting at column 0 would show orange at both.
    expectNear(at(region, 2, 10), {230, 140, 30}, 12);
    expectNear(at(region, 20, 10), {20, 160, 170}, 12);
}

TEST_F(LookCliTest, BadWordsExitWithTwoAndFailuresWithOne) {
    // Wrong words are told from the arguments: a missing or unknown look, a missing rectangle, one
    // with three numbers and one of zero width.
    for (const char* args :
         {"looks extra", "look halves.png -o x.png", "look halves.png --look Nope -o x.png",
          "video look halves.mp4 --look Nope -o x.m4v", "video crop halves.mp4 -o x.mov",
          "video crop halves.mp4 --rect 1,2,3 -o x.mov",
          "video crop halves.mp4 --rect 0,0,0,8 -o x.mov"})
        EXPECT_EQ(run(args).status, 2) << args;
    // These are well formed but fail on the files: a folder that does not exist, missing inputs,
    // and a picture where a movie is needed.
    for (const char* args : {"looks --thumbnails nowhere", "look missing.png --look Cairo -o x.png",
                             "video look missing.mp4 --look Cairo -o x.m4v",
                             "video crop halves.png --rect 0,0,8,8 -o x.mov"}) {
        auto r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
}

} // namespace
} // namespace duet
