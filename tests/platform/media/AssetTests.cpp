#include "ClipFactory.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/YuvFrame.h"

#include <fstream>
#include <gtest/gtest.h>

namespace duet {
namespace {

class AssetTest : public ::testing::Test {
protected:
    test::TempDir dir_;
};

TEST_F(AssetTest, ReadsDurationTracksSizeAndTransform) {
    test::ClipSpec recipe;
    recipe.width = 64;
    recipe.height = 32;
    recipe.seconds = 2;
    recipe.audio = true;
    recipe.preferredTransform = AffineTransform{0, 1, -1, 0, 32, 0};
    ASSERT_TRUE(test::writeClip(dir_ / "clip.mp4", recipe));

    auto asset = Asset::open(dir_ / "clip.mp4");
    ASSERT_TRUE(asset) << asset.error().toString();
    auto video = (*asset)->tracksWithMediaType(MediaType::Video);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].naturalSize, (Size{64, 32}));
    EXPECT_EQ(video[0].preferredTransform, (AffineTransform{0, 1, -1, 0, 32, 0}));
    EXPECT_EQ(video[0].timeRange.duration, MediaTime(2, 1));
    EXPECT_EQ((*asset)->tracksWithMediaType(MediaType::Audio).size(), 1u);
    // AAC pads its last packet, so the sound may run a few milliseconds longer.
    EXPECT_GE((*asset)->duration(), MediaTime(2, 1));
    EXPECT_LT((*asset)->duration().seconds(), 2.05);
}

// Frame durations come from tracks on a fine clock (1/30 s as 20000/600000); the movie
// keeps one tick a frame, so no muxer warns that players may refuse it, and its length
// and frame rate come back as written.
TEST_F(AssetTest, MoviesOnAFineClockKeepTheirLengthAndRaiseNoWarning) {
    struct Case {
        MovieFileType type;
        const char* name;
        MediaTime frameDuration;
        double rate;
    } cases[] = {
        {MovieFileType::QuickTime, "fine.mov", MediaTime(20000, 600000), 30},
        {MovieFileType::MPEG4, "fine.mp4", MediaTime(20020, 600000), 30000.0 / 1001},
        {MovieFileType::M4V, "fine.m4v", MediaTime(1, 25), 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        MovieSettings settings;
        settings.width = 32;
        settings.height = 32;
        settings.hasAudio = false;
        settings.x264Preset = "ultrafast";
        settings.fileType = c.type;
        settings.frameDuration = c.frameDuration;
        ConsoleCapture console;
        const auto path = dir_ / c.name;
        {
            auto writer = MovieWriter::create(path, settings);
            ASSERT_TRUE(writer);
            auto frame = yuvFromBitmap(Bitmap(32, 32));
            for (int k = 0; k < 12; ++k)
                ASSERT_TRUE((*writer)->writeVideo(*frame, k));
            ASSERT_TRUE((*writer)->finish());
        }
        EXPECT_TRUE(console.lines().empty()) << console.lines().front();
        auto asset = Asset::open(path);
        ASSERT_TRUE(asset);
        auto video = (*asset)->tracksWithMediaType(MediaType::Video);
        ASSERT_EQ(video.size(), 1u);
        EXPECT_NEAR(video[0].timeRange.duration.seconds(), 12 * c.frameDuration.seconds(), 1e-3);
        EXPECT_NEAR(video[0].nominalFrameRate, c.rate, 1e-2);
    }
}

TEST_F(AssetTest, AListThatNamesOtherFilesIsNoMovie) {
    // Playlists and concat lists would have FFmpeg open the files or addresses they name;
    // only MPEG-4, QuickTime and MP3 files are read, and only as files.
    ASSERT_TRUE(test::writeClip(dir_ / "real.mp4", {}));
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"concat.mp4", "ffconcat version 1.0\nfile 'real.mp4'\n"},
        {"playlist.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nreal.mp4\n"
                         "#EXT-X-ENDLIST\n"},
        {"remote.mov", "#EXTM3U\n#EXTINF:1,\nhttp://127.0.0.1:9/clip.mp4\n#EXT-X-ENDLIST\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFileAtomically(dir_ / c.name, c.text));
        auto asset = Asset::open(dir_ / c.name);
        ASSERT_FALSE(asset) << c.name;
        EXPECT_EQ(asset.error().code, kMediaCannotOpen) << c.name;
    }
    EXPECT_TRUE(Asset::open(dir_ / "real.mp4"));
}

TEST_F(AssetTest, BadFilesGiveCannotOpen) {
    // Cut short with the index at the end (nothing readable) and at the front (an index
    // that points past the end of the file).
    test::ClipSpec recipe;
    recipe.audio = true;
    for (bool fastStart : {false, true}) {
        MovieSettings settings;
        settings.width = 64;
        settings.height = 48;
        settings.fastStart = fastStart;
        settings.x264Preset = "ultrafast";
        auto writer = MovieWriter::create(dir_ / "good.mp4", settings);
        ASSERT_TRUE(writer);
        auto frame = yuvFromBitmap(test::clipPicture(recipe));
        for (int k = 0; k < 30; ++k)
            ASSERT_TRUE((*writer)->writeVideo(*frame, k));
        std::vector<float> tone(48000 * 2, 0.25f);
        ASSERT_TRUE((*writer)->writeAudio(tone.data(), 48000));
        ASSERT_TRUE((*writer)->finish());
        writer->reset();
        auto bytes = readFile(dir_ / "good.mp4");
        ASSERT_TRUE(bytes);
        std::vector<uint8_t> head(bytes->begin(), bytes->begin() + long(bytes->size() * 2 / 3));
        std::string name = fastStart ? "truncated-front.mp4" : "truncated.mp4";
        ASSERT_TRUE(writeFileAtomically(dir_ / name, head));
    }
    ASSERT_TRUE(writeFileAtomically(dir_ / "empty.mp4", std::string()));
    ASSERT_TRUE(writeFileAtomically(dir_ / "text.mp4", std::string("not a movie at all")));

    for (const char* name :
         {"truncated.mp4", "truncated-front.mp4", "empty.mp4", "text.mp4", "missing.mp4"}) {
        auto asset = Asset::open(dir_ / name);
        ASSERT_FALSE(asset) << name;
        EXPECT_EQ(asset.error().domain, "Media") << name;
        EXPECT_EQ(asset.error().code, kMediaCannotOpen) << name;
    }
}

} // namespace
} // namespace duet
