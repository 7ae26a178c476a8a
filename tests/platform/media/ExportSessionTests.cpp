/*
 * Runs whole exports of small generated clips and then opens the written files again, so a test
 * judges the movie on disk as well as the session's status and error. Clips go into a temporary
 * directory through clip(), the export goes through run(), which blocks until the completion
 * handler fires, and pictures are sampled with frameAt(). Output path, file type and video
 * composition are set before run(), because that call starts the work. A session made from an
 * asset comes wrapped in a result that can be empty, hence the double dereference; one made from a
 * Composition comes back directly.
 */
#include "ClipFactory.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/media/ExportSession.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaError.h"

#include <future>
#include <gtest/gtest.h>

namespace duet {
namespace {

class ExportSessionTest : public ::testing::Test {
protected:
    // A failed write or open is recorded without leaving the test, because gtest's ASSERT macros
    // need a function returning void; the caller then gets a null pointer.
    AssetPtr clip(const std::string& name, const test::ClipSpec& recipe) {
        EXPECT_TRUE(test::writeClip(dir_ / name, recipe));
        auto asset = Asset::open(dir_ / name);
        EXPECT_TRUE(asset);
        return asset ? *asset : nullptr;
    }

    // Turns the asynchronous export into a blocking call, so status and error are read after the
    // work has ended. The session must call its handler on failure and cancellation too: without
    // that call the wait has no end and the test hangs instead of failing.
    static void run(const std::shared_ptr<ExportSession>& session) {
        std::promise<void> done;
        session->exportAsynchronously([&] { done.set_value(); });
        done.get_future().wait();
    }

    static Bitmap frameAt(const std::filesystem::path& path, double seconds) {
        auto asset = Asset::open(path);
        EXPECT_TRUE(asset);
        ImageGenerator generator(*asset);
        // With no tolerance on either side the generator may not answer with a handier
        // neighbouring frame, so a sample at 1.5 s really shows what the movie has at 1.5 s.
        generator.requestedTimeToleranceBefore = generator.requestedTimeToleranceAfter =
            MediaTime::zero();
        auto image = generator.copyImage(MediaTime::fromSeconds(seconds, 600));
        EXPECT_TRUE(image) << (image ? "" : image.error().toString());
        return image ? *image : Bitmap();
    }

    test::TempDir dir_;
};

TEST_F(ExportSessionTest, OneFileKeepsItsSizeAndSound) {
    test::ClipSpec recipe;
    recipe.audio = true;
    auto session = ExportSession::make(clip("a.mp4", recipe), ExportPreset::HighestQuality);
    ASSERT_TRUE(session);
    (*session)->setOutputPath(dir_ / "out.mp4");
    (*session)->setShouldOptimizeForNetworkUse(true);
    run(*session);
    ASSERT_EQ((*session)->status(), ExportStatus::Completed)
        << (*session)->error().value_or(Error{}).toString();
    EXPECT_DOUBLE_EQ((*session)->progress(), 1.0);
    auto out = Asset::open(dir_ / "out.mp4");
    ASSERT_TRUE(out);
    EXPECT_EQ((*out)->firstTrack(MediaType::Video)->naturalSize, (Size{64, 48}));
    EXPECT_TRUE((*out)->firstTrack(MediaType::Audio).has_value());
    EXPECT_NEAR((*out)->duration().seconds(), 1.0, 0.05);
    Bitmap frame = frameAt(dir_ / "out.mp4", 0.5);
    // The last four numbers are left, top, right and bottom. An 8 pixel border stays out of the
    // mean, and 6 levels of slack allow for lossy coding.
    EXPECT_NEAR(test::meanChannel(frame, 0, 8, 8, 56, 40), 200, 6);
}

TEST_F(ExportSessionTest, FileTypesAndNetworkOptimisation) {
    test::ClipSpec recipe;
    AssetPtr asset = clip("a.mp4", recipe);
    struct Case {
        MovieFileType type;
        bool fastStart;
        std::string brand;
    } cases[] = {{MovieFileType::MPEG4, true, "isom"},
                 {MovieFileType::MPEG4, false, "isom"},
                 {MovieFileType::QuickTime, false, "qt  "},
                 {MovieFileType::M4V, true, "M4V "}};
    int n = 0;
    for (const auto& c : cases) {
        // The name ends in .mp4 for QuickTime and M4V as well, so the brand found below follows
        // from the file type set, not from the extension. The counter gives each case a new path,
        // since an export onto an existing file fails.
        auto path = dir_ / ("out" + std::to_string(n++) + ".mp4");
        auto session = ExportSession::make(asset, ExportPreset::HighestQuality);
        (*session)->setOutputFileType(c.type);
        (*session)->setShouldOptimizeForNetworkUse(c.fastStart);
        (*session)->setOutputPath(path);
        run(*session);
        ASSERT_EQ((*session)->status(), ExportStatus::Completed) << path;
        auto bytes = readFile(path);
        std::string text(bytes->begin(), bytes->end());
        // The file begins with a box of four size bytes and the four letters ftyp; the major brand
        // fills bytes 8 to 11. Brands have four characters, hence the spaces that pad "qt".
        EXPECT_EQ(text.substr(8, 4), c.brand) << path;
        // The index ahead of the media is what lets playback start while downloading.
        EXPECT_EQ(text.find("moov") < text.find("mdat"), c.fastStart) << path;
    }
}

TEST_F(ExportSessionTest, PresetsScaleDownAndNeverUp) {
    // A frame keeps its shape and its orientation: 1920 x 1080 shrinks by a third to 1280 x 720,
    // and the upright 1080 x 1920 to 720 x 1280. A frame already small enough, 320 x 240, is left
    // as it is. Odd sides go up to the next even number, so 101 x 75 becomes 102 x 76.
    struct Case {
        ExportPreset preset;
        Size render, output;
    } cases[] = {
        {ExportPreset::HighestQuality, {1920, 1080}, {1920, 1080}},
        {ExportPreset::MediumQuality, {1920, 1080}, {1280, 720}},
        {ExportPreset::MediumQuality, {1080, 1920}, {720, 1280}},
        {ExportPreset::LowQuality, {1920, 1080}, {640, 360}},
        {ExportPreset::LowQuality, {320, 240}, {320, 240}},
        {ExportPreset::HighestQuality, {101, 75}, {102, 76}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingsForPreset(c.preset).outputSize(c.render), c.output)
            << presetName(c.preset) << " " << c.render.width;
    EXPECT_EQ(settingsForPreset(ExportPreset::HighestQuality).crf, 18);
    EXPECT_EQ(presetFromName("LowQuality"), ExportPreset::LowQuality);
    EXPECT_FALSE(presetFromName("Best").has_value());
}

TEST_F(ExportSessionTest, CompositesLayersWithOpacityOverTime) {
    test::ClipSpec first, second;
    first.colour = {200, 200, 200};
    second.colour = {120, 120, 120};
    second.seconds = 2;
    AssetPtr a = clip("first.mp4", first), b = clip("second.mp4", second);
    Composition composition;
    std::vector<LayerInstruction> layers;
    for (const AssetPtr& asset : {a, b}) {
        int track = composition.addTrack(MediaType::Video);
        // Both clips start at zero on tracks of their own, so they overlap for the first second,
        // and the composition lasts as long as the longer one, 2 s.
        ASSERT_TRUE(composition.insertTimeRange(track, {MediaTime::zero(), asset->duration()},
                                                asset, 0, MediaTime::zero()));
        layers.emplace_back(track);
        layers.back().setOpacity(0.5, MediaTime::zero());
    }
    VideoComposition vc;
    vc.renderSize = {64, 48};
    vc.instructions.push_back({{MediaTime::zero(), composition.duration()}, layers});
    // The composition is moved away here, so its duration had to be read for the instruction
    // before this line.
    auto session = ExportSession::make(std::move(composition), ExportPreset::HighestQuality);
    session->setVideoComposition(vc);
    session->setOutputPath(dir_ / "blend.mp4");
    run(session);
    ASSERT_EQ(session->status(), ExportStatus::Completed) << session->error()->toString();
    // The first layer in the list lies on top: it gives half of 200, and the second gives half of
    // the half still open, a quarter of 120, together 130. With the layers swapped the sum would
    // be 60 + 50 = 110, well outside the tolerance.
    EXPECT_NEAR(test::meanChannel(frameAt(dir_ / "blend.mp4", 0.5), 1, 0, 0, 64, 48),
                0.5 * 200 + 0.25 * 120, 4);
    // By 1.5 s the first clip has ended, so the second is blended at half strength with black
    // alone: 60.
    EXPECT_NEAR(test::meanChannel(frameAt(dir_ / "blend.mp4", 1.5), 1, 0, 0, 64, 48), 0.5 * 120, 4);
}

TEST_F(ExportSessionTest, FailuresLeaveNothingBehind) {
    test::ClipSpec recipe;
    AssetPtr asset = clip("a.mp4", recipe);
    // A plain file where the folder should be stops writers even when the tests run as root.
    ASSERT_TRUE(writeFileAtomically(dir_ / "locked", std::string("a file")));
    ASSERT_TRUE(writeFileAtomically(dir_ / "taken.mp4", std::string("old")));
    // The folder is a file, the output exists already, or the folder is missing: all three end
    // with the same code, through the handler and not by an exception.
    struct Case {
        std::filesystem::path output;
        int code;
    } cases[] = {{dir_ / "locked" / "out.mp4", kMediaCannotWrite},
                 {dir_ / "taken.mp4", kMediaCannotWrite},
                 {dir_ / "no" / "folder.mp4", kMediaCannotWrite}};
    for (const auto& c : cases) {
        auto session = ExportSession::make(asset, ExportPreset::LowQuality);
        (*session)->setOutputPath(c.output);
        run(*session);
        EXPECT_EQ((*session)->status(), ExportStatus::Failed) << c.output;
        ASSERT_TRUE((*session)->error()) << c.output;
        EXPECT_EQ((*session)->error()->code, c.code) << c.output;
    }
    // Three bytes are the length of "old": the failed export neither emptied nor replaced the file
    // it found.
    EXPECT_EQ(readFile(dir_ / "taken.mp4")->size(), 3u);

    // A session can be made from an empty composition; the error appears when the export runs.
    auto empty = ExportSession::make(Composition(), ExportPreset::HighestQuality);
    empty->setOutputPath(dir_ / "empty.mp4");
    run(empty);
    EXPECT_EQ(empty->status(), ExportStatus::Failed);
    EXPECT_EQ(empty->error()->code, kMediaEmptyComposition);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "empty.mp4"));
}

TEST_F(ExportSessionTest, CancelEndsCancelledWithoutAFile) {
    test::ClipSpec recipe;
    recipe.seconds = 2;
    auto session = ExportSession::make(clip("a.mp4", recipe), ExportPreset::HighestQuality);
    (*session)->setOutputPath(dir_ / "out.mp4");
    (*session)->cancel();
    // The cancel came before the start, yet the export must still call its handler, or this would
    // wait for ever.
    run(*session);
    EXPECT_EQ((*session)->status(), ExportStatus::Cancelled);
    EXPECT_EQ((*session)->error()->code, kMediaCancelled);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.mp4"));
    // The one entry left is the source clip, so no partly written file under another name stays
    // behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ExportSessionTest, FrameFilterSeesUprightFramesAndReplacesThem) {
    test::ClipSpec recipe;
    recipe.colour = {200, 100, 50};
    // Maps (x, y) to (48 - y, x), a quarter turn clockwise: the stored 64 x 48 frame stands 48
    // wide and 64 high.
    recipe.preferredTransform = AffineTransform{0, 1, -1, 0, 48, 0};
    AssetPtr asset = clip("turned.mp4", recipe);
    // Atomic because the filter may run on a thread other than the test's.
    std::atomic<int> calls = 0;
    VideoComposition vc =
        VideoComposition::filtering(asset, [&](const Bitmap& in, const MediaTime&) {
            ++calls;
            EXPECT_EQ(in.width(), 48);
            EXPECT_EQ(in.height(), 64);
            Bitmap out = in;
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    for (int c = 0; c < 3; ++c)
                        out.row(y)[4 * x + c] = uint8_t(255 - out.row(y)[4 * x + c]);
            return out;
        });
    // The render size is the upright one as soon as the composition is made, before any export.
    EXPECT_EQ(vc.renderSize, (Size{48, 64}));
    auto session = ExportSession::make(asset, ExportPreset::HighestQuality);
    (*session)->setVideoComposition(vc);
    (*session)->setOutputPath(dir_ / "looked.mp4");
    run(*session);
    ASSERT_EQ((*session)->status(), ExportStatus::Completed);
    // One second at 30 frames: the filter ran once for each frame, with none skipped or filtered
    // twice.
    EXPECT_EQ(calls, 30);
    Bitmap frame = frameAt(dir_ / "looked.mp4", 0.5);
    EXPECT_EQ(frame.width(), 48);
    // Inverting turns 200 into 55 in channel 0 and 50 into 205 in channel 2; had the filter's
    // result been dropped, 200 and 50 would still be here.
    EXPECT_NEAR(test::meanChannel(frame, 0, 8, 8, 40, 56), 55, 6);
    EXPECT_NEAR(test::meanChannel(frame, 2, 8, 8, 40, 56), 205, 6);
}

TEST_F(ExportSessionTest, AssetWithoutVideoIsRefused) {
    // A null asset is turned away by make() itself, so there is no session to run and no handler
    // to wait for.
    EXPECT_FALSE(ExportSession::make(AssetPtr(), ExportPreset::HighestQuality));
}

} // namespace
} // namespace duet
