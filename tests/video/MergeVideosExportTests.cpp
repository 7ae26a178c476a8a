// The composer end to end: real clips made here, real exports, frames read back.
#include "ClipFactory.h"
#include "ManualMainQueue.h"
#include "SmallDisk.h"
#include "TempDir.h"
#include "platform/base/Bundle.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "platform/base/MainQueue.h"
#include "platform/media/ImageGenerator.h"
#include "video/MP4Function.h"
#include "video/MergeVideos.h"
#include "video/ThumbnailFromVideo.h"

#include <fstream>
#include <future>
#include <gtest/gtest.h>

namespace duet {
namespace {

struct MergeOutcome {
    std::optional<std::filesystem::path> location;
    std::optional<Error> error;
};

class ComposerExportTest : public ::testing::Test {
protected:
    // Uses EXPECT because an ASSERT cannot return a path. After a failed write the test carries on
    // with the path and fails again where the clip is used.
    std::filesystem::path clip(const std::string& name, std::array<uint8_t, 3> colour,
                               double seconds, bool audio = false) {
        test::ClipSpec recipe;
        recipe.colour = colour;
        recipe.seconds = seconds;
        recipe.audio = audio;
        EXPECT_TRUE(test::writeClip(dir_ / name, recipe));
        return dir_ / name;
    }

    // Dereferences the result unchecked, so pass only paths that are known to open. Where opening
    // may fail, check Asset::open yourself, as greenAt does.
    AssetPtr open(const std::filesystem::path& path) { return *Asset::open(path); }

    MergeOutcome blend(const std::filesystem::path& a, const std::filesystem::path& b) {
        std::promise<MergeOutcome> done;
        MergeVideos().blendVideos(a, b, [&](auto location, auto error) {
            done.set_value({location, error});
        });
        return done.get_future().get();
    }

    // The merge reports on the main queue, which the test runs.
    MergeOutcome merge(const std::vector<AssetPtr>& clips, bool fadeOut = true) {
        std::optional<MergeOutcome> outcome;
        MergeVideos().mergeVideos(clips, fadeOut, [&](auto location, auto error) {
            EXPECT_TRUE(onMainThread());
            outcome = MergeOutcome{location, error};
        });
        while (!outcome && main_->waitForTask(std::chrono::seconds(60)))
            main_->runPending();
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(MergeOutcome{});
    }

    static double greenAt(const std::filesystem::path& movie, double seconds) {
        auto asset = Asset::open(movie);
        EXPECT_TRUE(asset);
        ImageGenerator generator(*asset);
        // With any slack the generator could hand back a neighbouring frame, and readings on a
        // fade would be off.
        generator.requestedTimeToleranceBefore = generator.requestedTimeToleranceAfter =
            MediaTime::zero();
        auto frame = generator.copyImage(MediaTime::fromSeconds(seconds, 600));
        EXPECT_TRUE(frame) << seconds;
        // Averages the green channel from (8, 8) to (56, 40), which leaves an 8 pixel margin
        // inside the 64 x 48 frame. The fallback of -1 would satisfy an upper limit check, so the
        // EXPECT_TRUE above is what reports a missing frame.
        return frame ? test::meanChannel(*frame, 1, 8, 8, 56, 40) : -1;
    }

    test::TempHome home_;
    test::TempDir dir_;
    test::ManualMainQueue main_;
};

TEST_F(ComposerExportTest, BlendMixesHalfAndQuarterThenTheLongerAloneAtHalf) {
    auto first = clip("first.mp4", {200, 200, 200}, 1);
    auto second = clip("second.mp4", {120, 120, 120}, 2, true);
    MergeOutcome out = blend(first, second);
    ASSERT_FALSE(out.error) << out.error->toString();
    ASSERT_EQ(out.location, Files::documents() / "BlendFx1.mp4");
    EXPECT_NEAR(greenAt(*out.location, 0.5), 0.5 * 200 + 0.25 * 120, 4);
    EXPECT_NEAR(greenAt(*out.location, 1.5), 0.5 * 120, 4);
    auto movie = open(*out.location);
    EXPECT_NEAR(movie->duration().seconds(), 2.0, 0.1);
    EXPECT_EQ(movie->firstTrack(MediaType::Video)->naturalSize, (Size{64, 48}));
    // The silent first clip got the music: the output has sound.
    EXPECT_TRUE(movie->firstTrack(MediaType::Audio).has_value());

    // A second run replaces the file.
    MergeOutcome again =
        blend(clip("dark.mp4", {40, 40, 40}, 1), clip("dark2.mp4", {40, 40, 40}, 1));
    ASSERT_FALSE(again.error);
    EXPECT_NEAR(greenAt(*again.location, 0.5), 0.75 * 40, 4);
}

TEST_F(ComposerExportTest, HalfTurnedClipShowsUprightInTheBlend) {
    // Stored upside down: the marker fills the stored top-left quarter, so shown upright it
    // sits bottom right.
    test::ClipSpec recipe;
    recipe.colour = {40, 40, 40};
    recipe.marker = std::array<uint8_t, 3>{240, 240, 240};
    recipe.preferredTransform = AffineTransform{-1, 0, 0, -1, 64, 48};
    ASSERT_TRUE(test::writeClip(dir_ / "turned.mp4", recipe));
    auto black = clip("black.mp4", {0, 0, 0}, 1);
    MergeOutcome out = blend(dir_ / "turned.mp4", black);
    ASSERT_FALSE(out.error) << out.error->toString();
    auto asset = Asset::open(*out.location);
    ASSERT_TRUE(asset);
    ImageGenerator generator(*asset);
    auto frame = generator.copyImage(MediaTime::fromSeconds(0.5, 600));
    ASSERT_TRUE(frame);
    // The first clip at half brightness, turned the right way up (about the origin it would
    // land outside the frame and leave it black).
    EXPECT_NEAR(test::meanChannel(*frame, 1, 4, 4, 28, 20), 0.5 * 40, 6);
    EXPECT_NEAR(test::meanChannel(*frame, 1, 36, 28, 60, 44), 0.5 * 240, 6);
}

TEST_F(ComposerExportTest, MergeFadesEachClipOutInsideItsOwnSegment) {
    auto a = open(clip("a.mp4", {200, 200, 200}, 2));
    auto b = open(clip("b.mp4", {160, 160, 160}, 1.5, true));
    MergeOutcome out = merge({a, b});
    ASSERT_FALSE(out.error) << out.error->toString();
    ASSERT_EQ(out.location, Files::temp() / "mergedVideo.mp4");
    EXPECT_NEAR(greenAt(*out.location, 0.5), 200, 5);
    EXPECT_NEAR(greenAt(*out.location, 1.5), 100, 8); // half-way down the ramp
    EXPECT_LT(greenAt(*out.location, 1.97), 20);
    EXPECT_NEAR(greenAt(*out.location, 2.1), 160, 8); // the next clip comes in at full
    EXPECT_NEAR(greenAt(*out.location, 3.0), 80, 8);
    EXPECT_NEAR(open(*out.location)->duration().seconds(), 3.5, 0.1);

    MergeOutcome plain = merge({a, b}, false);
    ASSERT_FALSE(plain.error);
    EXPECT_NEAR(greenAt(*plain.location, 1.9), 200, 5);
}

TEST_F(ComposerExportTest, BadInputEndsInAnErrorThroughTheCallback) {
    ASSERT_TRUE(writeFileAtomically(dir_ / "text.mp4", std::string("not a movie")));
    ASSERT_TRUE(writeFileAtomically(dir_ / "empty.mp4", std::string()));
    // The music is a movie without a video track.
    auto music = *Bundle::main().pathForResource("Smile", "mp3");
    std::filesystem::copy_file(music, dir_ / "music.mp3");
    for (const char* name : {"text.mp4", "empty.mp4", "missing.mp4", "music.mp3"}) {
        MergeOutcome out = blend(dir_ / name, dir_ / name);
        EXPECT_TRUE(out.error) << name;
        EXPECT_FALSE(std::filesystem::exists(Files::documents() / "BlendFx1.mp4")) << name;
    }
    EXPECT_TRUE(merge({open(dir_ / "music.mp3")}).error);
    MergeOutcome none = merge({});
    EXPECT_TRUE(none.error);
    EXPECT_EQ(none.location, Files::temp() / "mergedVideo.mp4");
}

TEST_F(ComposerExportTest, AnOldMovieThatCannotBeRemovedIsNamedWithTheCause) {
    auto first = clip("first.mp4", {200, 200, 200}, 1);
    const struct {
        const char* name;
        std::filesystem::path folder;
        bool merging;
    } cases[] = {{"blend", Files::documents(), false}, {"merge", Files::temp(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SmallDisk disk(c.folder);
        if (!disk.mounted()) GTEST_SKIP() << disk.whyNotMounted();
        const auto old = c.folder / (c.merging ? "mergedVideo.mp4" : "BlendFx1.mp4");
        ASSERT_TRUE(writeFileAtomically(old, std::string("the last result")));
        disk.makeReadOnly();
        ConsoleCapture console;
        MergeOutcome out = c.merging ? merge({open(first)}) : blend(first, first);
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->description,
                  "cannot remove " + old.string() + ": Read-only file system");
        // The merge says so on the console as well, in its own words.
        EXPECT_EQ(console.lines(), c.merging ? std::vector<std::string>{"Failed to delete file"}
                                             : std::vector<std::string>{});
    }
}

TEST_F(ComposerExportTest, ConverterPresetsAndErrors) {
    test::ClipSpec recipe;
    recipe.width = 1920;
    recipe.height = 1080;
    recipe.seconds = 0.1;
    ASSERT_TRUE(test::writeClip(dir_ / "hd.mp4", recipe));
    struct Case {
        ExportPreset preset;
        Size size;
    } cases[] = {{ExportPreset::HighestQuality, {1920, 1080}},
                 {ExportPreset::MediumQuality, {1280, 720}},
                 {ExportPreset::LowQuality, {640, 360}}};
    // Each preset shrinks both sides by the same factor: 1280 / 1920 = 720 / 1080 = 2/3, and 640 /
    // 1920 = 360 / 1080 = 1/3.
    for (const auto& c : cases) {
        // A promise can be fulfilled only once, so each conversion needs a new one.
        std::promise<Result<std::filesystem::path>> done;
        MP4Function::shared().convertToMP4(dir_ / "hd.mp4", c.preset,
                                           [&](auto result) { done.set_value(result); });
        auto result = done.get_future().get();
        ASSERT_TRUE(result) << result.error().toString();
        EXPECT_EQ(*result, Files::documents() / "Convert" / "Convert.mp4");
        EXPECT_EQ(open(*result)->firstTrack(MediaType::Video)->naturalSize, c.size);
    }
    // All three conversions wrote to the same name, so a single entry means that each replaced the
    // one before and no partial file stayed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(MP4Function::outputFolder()),
                            std::filesystem::directory_iterator()),
              1);

    ASSERT_TRUE(writeFileAtomically(dir_ / "text.mp4", std::string("not a movie")));
    std::promise<Result<std::filesystem::path>> done;
    MP4Function::shared().convertToMP4(dir_ / "text.mp4", ExportPreset::LowQuality,
                                       [&](auto result) { done.set_value(result); });
    auto result = done.get_future().get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (Error{"VideoExportError", -1, "Cannot create export session"}));
}

TEST_F(ComposerExportTest, AConversionThatCannotBePutInPlaceLeavesWhatWasThere) {
    test::ClipSpec recipe;
    recipe.seconds = 0.1;
    ASSERT_TRUE(test::writeClip(dir_ / "small.mp4", recipe));
    // Something the finished movie cannot replace sits where it goes.
    const auto output = MP4Function::outputFolder() / "Convert.mp4";
    // A directory with something in it takes the output's name, and a plain file cannot be renamed
    // over that.
    std::filesystem::create_directories(output);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // conversion starts.
    std::ofstream(output / "keep") << "x";
    std::promise<Result<std::filesystem::path>> done;
    MP4Function::shared().convertToMP4(dir_ / "small.mp4", ExportPreset::LowQuality,
                                       [&](auto result) { done.set_value(result); });
    auto result = done.get_future().get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, kVideoExportUnknown);
    // Searching from position 0 backwards matches only at the start, so this tests the prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(result.error().description.rfind("Could not put the movie in place: ", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(output / "keep"));
    EXPECT_FALSE(std::filesystem::exists(MP4Function::outputFolder() / "Convert.partial.mp4"))
        << "the unfinished movie is cleared away";
}

TEST_F(ComposerExportTest, ShippedSoundTracks) {
    auto smile = Bundle::main().pathForResource("Smile", "mp3");
    auto blank = Bundle::main().pathForResource("Blank Audio", "mp3");
    ASSERT_TRUE(smile && blank);
    auto music = open(*smile);
    EXPECT_GE(music->duration().seconds(), 30);
    ASSERT_TRUE(music->firstTrack(MediaType::Audio));
    EXPECT_FALSE(music->firstTrack(MediaType::Video));

    auto reader =
        AudioTrackReader::open(*blank, open(*blank)->firstTrack(MediaType::Audio)->trackID);
    ASSERT_TRUE(reader);
    std::vector<float> samples;
    ASSERT_TRUE((*reader)->seek(MediaTime::zero()));
    ASSERT_TRUE((*reader)->read(kMixSampleRate, samples));
    // Without this check an empty read would pass as silence, because loudest would stay at 0.
    EXPECT_GT(samples.size(), size_t(kMixSampleRate));
    float loudest = 0;
    for (float v : samples)
        loudest = std::max(loudest, std::abs(v));
    EXPECT_LT(loudest, 1e-4);
}

TEST_F(ComposerExportTest, ThumbnailIsUprightOrNothing) {
    test::ClipSpec recipe;
    recipe.width = 64;
    recipe.height = 32;
    recipe.colour = {20, 20, 220};
    recipe.marker = std::array<uint8_t, 3>{230, 230, 30};
    // Maps (x, y) to (32 - y, x), turning the stored 64 x 32 frame into 32 x 64. The marker,
    // stored at 0..32 by 0..16, lands at 16..32 by 0..32.
    recipe.preferredTransform = AffineTransform{0, 1, -1, 0, 32, 0};
    ASSERT_TRUE(test::writeClip(dir_ / "portrait.mp4", recipe));
    ImagePtr thumb = thumbnailFromVideo(dir_ / "portrait.mp4", MediaTime(1, 30));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->size(), (Size{32, 64}));
    // Pixel (24, 8) is inside the turned marker. Its first channel is about 230 there and about 20
    // elsewhere, so 180 separates the two.
    EXPECT_GT(thumb->bitmap()->row(8)[4 * 24], 180); // the marker turned to the top right
    EXPECT_FALSE(thumbnailFromVideo(dir_ / "missing.mp4", MediaTime(1, 30)));
}

} // namespace
} // namespace duet
