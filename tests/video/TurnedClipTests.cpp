// Clips stored on their side, upside down or mirrored, as phones and editors tag them,
// through every road a clip takes: thumbnail, preview frames, blend, merge, look and crop.
// Each result is held against the ffmpeg tool's own upright decoding of the same file.
#include "ManualMainQueue.h"
#include "PatternClip.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/media/FrameRenderer.h"
#include "platform/media/PlayerItem.h"
#include "video/FrameFilterStep.h"
#include "video/LUTFilters.h"
#include "video/LUTsHelper.h"
#include "video/MergeVideos.h"
#include "video/ThumbnailFromVideo.h"
#include "video/VideoCropExport.h"

#include <fstream>
#include <future>
#include <gtest/gtest.h>

namespace duet {
namespace {

// The stored frame: 96 x 64, a 3:2 landscape that no turn or mirror maps onto itself (red
// grows to the right, green downwards, blue waves across), so a frame shown the wrong way
// round, zoomed or shifted differs almost everywhere. Smooth, so the encoder keeps it well.
constexpr int kWidth = 96, kHeight = 64;

Bitmap storedPicture() {
    Bitmap b(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(30 + 190 * x / (kWidth - 1));
            p[1] = uint8_t(30 + 190 * y / (kHeight - 1));
            p[2] = uint8_t(std::lround(128 + 90 * std::sin(2 * M_PI * x / kWidth) *
                                                 std::cos(M_PI * y / kHeight)));
            p[3] = 255;
        }
    return b;
}
// Results are lossy copies of lossy copies; a misplaced frame differs by 40 and more.
constexpr double kMostDifference = 3;
constexpr double kAt = 0.2; // seconds; every frame of the clip is the same picture

struct Tagging {
    const char* name;
    // Written by the ffmpeg tool from a "rotate" tag, when it can write the matrix...
    const char* rotateTag = nullptr;
    // ...or by our own writer, for the matrices the tool cannot write.
    std::optional<AffineTransform> matrix = std::nullopt;
    // A matrix that is not a turn or a mirror: shown as stored, with a console line.
    bool refused = false;
};

void PrintTo(const Tagging& t, std::ostream* out) {
    *out << t.name;
}

const Tagging kTaggings[] = {
    {"untagged"},
    {"quarter clockwise, no translation (rotate 270)", "270"},
    {"quarter clockwise, the phone's translation", nullptr, AffineTransform{0, 1, -1, 0, 64, 0}},
    {"quarter anticlockwise, no translation (rotate 90)", "90"},
    {"quarter anticlockwise, full translation", nullptr, AffineTransform{0, -1, 1, 0, 0, 96}},
    {"half turn, no translation (rotate 180)", "180"},
    {"half turn, full translation", nullptr, AffineTransform{-1, 0, 0, -1, 96, 64}},
    {"mirrored", nullptr, AffineTransform{-1, 0, 0, 1, 96, 0}},
    {"mirrored quarter turn", nullptr, AffineTransform{0, 1, 1, 0, 0, 0}},
    {"a shear", nullptr, AffineTransform{1, 0.5, 0, 1, 0, 0}, true},
    {"a zero scale", nullptr, AffineTransform{0, 0, 0, 1, 0, 0}, true},
    {"a garbage rotation tag (rotate 45)", "45", std::nullopt, true},
};

bool run(const std::string& command) {
    return std::system((command + " </dev/null").c_str()) == 0;
}

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// The first frame as the ffmpeg tool shows it: turned upright by its own reading of the
// matrix, or as stored.
Bitmap ffmpegFrame(const std::filesystem::path& movie, bool autorotate, int width, int height) {
    const std::filesystem::path raw = movie.string() + ".rgba";
    if (!run(std::string("ffmpeg -v error -y ") + (autorotate ? "" : "-noautorotate ") + "-i " +
             quoted(movie) + " -frames:v 1 -f rawvideo -pix_fmt rgba " + quoted(raw)))
        return Bitmap();
    std::ifstream in(raw, std::ios::binary);
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        in.read(reinterpret_cast<char*>(b.row(y)), std::streamsize(4) * width);
    return in ? b : Bitmap();
}

// Each colour channel scaled, as a layer at that opacity over black shows it.
Bitmap scaled(const Bitmap& picture, double k) {
    Bitmap out = picture;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                uint8_t& v = out.row(y)[4 * x + c];
                v = uint8_t(std::lround(v * k));
            }
    return out;
}

Bitmap region(const Bitmap& picture, const Rect& r) {
    Bitmap out(int(r.width()), int(r.height()));
    for (int y = 0; y < out.height(); ++y)
        std::copy_n(picture.row(int(r.y()) + y) + 4 * int(r.x()), 4 * out.width(), out.row(y));
    return out;
}

class TurnedClipTest : public ::testing::TestWithParam<Tagging> {
protected:
    void SetUp() override {
        const Tagging& t = GetParam();
        const std::filesystem::path stored = dir_ / "stored.mp4";
        test::ClipSpec recipe;
        recipe.width = kWidth, recipe.height = kHeight, recipe.seconds = 1.5;
        recipe.preferredTransform = t.matrix;
        ASSERT_TRUE(test::writeClipOf(t.rotateTag ? stored : clip_, storedPicture(), recipe, 10));
        if (t.rotateTag) {
            ASSERT_TRUE(run("ffmpeg -v error -y -i " + quoted(stored) +
                            " -c copy -metadata:s:v:0 rotate=" + t.rotateTag + " " +
                            quoted(clip_)));
        }
        {
            ConsoleCapture console;
            auto asset = Asset::open(clip_);
            ASSERT_TRUE(asset) << asset.error().toString();
            asset_ = *asset;
            refusalLines_ = 0;
            for (const auto& line : console.lines())
                if (line.find("is not a turn or a mirror") != std::string::npos) ++refusalLines_;
        }
        upright_ = orientedSize(*asset_->firstTrack(MediaType::Video));
        reference_ = ffmpegFrame(clip_, !t.refused, int(upright_.width), int(upright_.height));
        ASSERT_FALSE(reference_.isEmpty()) << "ffmpeg could not decode " << clip_;
    }

    // A frame of one of our results, with the difference from what it should show.
    double differenceFrom(const Bitmap& expected, const std::filesystem::path& movie) {
        Bitmap frame = test::frameOf(movie, kAt, true);
        EXPECT_EQ(frame.width(), expected.width()) << movie;
        EXPECT_EQ(frame.height(), expected.height()) << movie;
        return test::meanDifference(frame, 0, 0, expected);
    }

    // An untagged clip whose stored frame is the reference: an upright clip of the turned
    // clip's shape and content.
    std::filesystem::path uprightTwin() {
        const std::filesystem::path twin = dir_ / "twin.mp4";
        test::ClipSpec recipe;
        recipe.width = reference_.width(), recipe.height = reference_.height();
        recipe.seconds = 1.5;
        EXPECT_TRUE(test::writeClipOf(twin, reference_, recipe, 10));
        return twin;
    }

    // Runs the main queue until `done`, for the completions that come through it.
    void runMainUntil(const std::function<bool()>& done) {
        while (!done() && main_->waitForTask(std::chrono::seconds(60)))
            main_->runPending();
    }

    test::TempHome home_;
    test::TempDir dir_;
    test::ManualMainQueue main_;
    std::filesystem::path clip_ = dir_ / "clip.mp4";
    AssetPtr asset_;
    Size upright_;
    Bitmap reference_;
    int refusalLines_ = 0;
};

TEST_P(TurnedClipTest, TheMatrixIsReadAsATurnOrRefusedWithALine) {
    const Tagging& t = GetParam();
    const bool quarter = t.rotateTag ? std::string(t.rotateTag) != "180" && !t.refused
                                     : t.matrix && t.matrix->a == 0 && !t.refused;
    EXPECT_EQ(upright_, quarter ? Size(kHeight, kWidth) : Size(kWidth, kHeight));
    EXPECT_EQ(refusalLines_, t.refused ? 1 : 0);
    if (t.refused) {
        EXPECT_TRUE(asset_->firstTrack(MediaType::Video)->preferredTransform.isIdentity());
    }
}

TEST_P(TurnedClipTest, ThumbnailAndPreviewFramesStandUpright) {
    ImagePtr thumbnail = thumbnailFromVideo(clip_, MediaTime::fromSeconds(kAt, 600));
    ASSERT_TRUE(thumbnail);
    ASSERT_EQ(thumbnail->size(), upright_);
    EXPECT_LT(test::meanDifference(*thumbnail->bitmap(), 0, 0, reference_), kMostDifference);

    // What the player shows: the picture it renders for the clip's item.
    auto item = PlayerItem::make(asset_);
    ASSERT_EQ(item->videoComposition().renderSize, upright_);
    FrameRenderer renderer(item->composition(), item->videoComposition(), upright_,
                           MediaTime::zero());
    auto shown = renderer.pictureAt(MediaTime::fromSeconds(kAt, 600));
    ASSERT_TRUE(shown) << shown.error().toString();
    EXPECT_LT(test::meanDifference(*shown, 0, 0, reference_), kMostDifference);
}

TEST_P(TurnedClipTest, BlendFillsTheRenderAsAnUprightClipOfItsShapeDoes) {
    // Over its upright twin: 0.5 of it over 0.5 of the twin on black is 0.75 of the one
    // picture, only when both stand the same way and fill the render alike.
    std::promise<std::optional<Error>> done;
    MergeVideos().blendVideos(clip_, uprightTwin(),
                              [&](auto, std::optional<Error> error) { done.set_value(error); });
    auto error = done.get_future().get();
    ASSERT_FALSE(error) << error->toString();
    EXPECT_LT(differenceFrom(scaled(reference_, 0.75), MergeVideos::blendOutputPath()),
              kMostDifference);
}

TEST_P(TurnedClipTest, MergeShowsTheClipWholeAndUpright) {
    std::optional<std::optional<Error>> outcome;
    MergeVideos().mergeVideos({asset_}, true,
                              [&](auto, std::optional<Error> error) { outcome = error; });
    runMainUntil([&] { return outcome.has_value(); });
    ASSERT_TRUE(outcome);
    ASSERT_FALSE(*outcome) << (*outcome)->toString();
    EXPECT_LT(differenceFrom(reference_, MergeVideos::mergeOutputPath()), kMostDifference);
}

TEST_P(TurnedClipTest, ALookIsLaidOnTheUprightFrames) {
    const std::string look = "Invert.jpg";
    std::promise<std::optional<std::string>> done;
    LUTFilters filters;
    filters.applyFilterToVideo(
        look, clip_, "LUT", [&](const auto&) { done.set_value(std::nullopt); },
        [&](const std::optional<std::string>& why) { done.set_value(why.value_or("failed")); });
    auto failure = done.get_future().get();
    ASSERT_FALSE(failure) << *failure;
    auto filter =
        LUTsHelper::colorCubeFilter(look, LUTsHelper::kCubeDimension, LUTsHelper::lutColorSpace());
    ASSERT_TRUE(filter);
    Bitmap expected = makeFrameFilterHandler(filter)(reference_, MediaTime::zero());
    EXPECT_LT(differenceFrom(expected, LUTFilters::outputPath()), kMostDifference);
}

TEST_P(TurnedClipTest, ACropCutsTheChosenPartOfTheUprightFrame) {
    const Rect crop{upright_.width / 4, upright_.height / 4, upright_.width / 2,
                    upright_.height / 2};
    const std::filesystem::path output = dir_ / "cropped.mov";
    std::optional<bool> failed;
    exportCroppedVideo(
        0, output, [&](std::optional<Error>, bool didFail) { failed = didFail; }, crop, asset_);
    runMainUntil([&] { return failed.has_value(); });
    ASSERT_EQ(failed, false);
    EXPECT_LT(differenceFrom(region(reference_, crop), output), kMostDifference);
}

INSTANTIATE_TEST_SUITE_P(EveryTagging, TurnedClipTest, ::testing::ValuesIn(kTaggings),
                         [](const ::testing::TestParamInfo<Tagging>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c && *c != '('; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

} // namespace
} // namespace duet
