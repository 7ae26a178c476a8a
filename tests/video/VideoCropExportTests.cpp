// The crop export: the orientation codes, the transform for a chosen region and real
// exports compared with the upright frame's region.
#include "ManualMainQueue.h"
#include "PatternClip.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/MainQueue.h"
#include "video/VideoCropExport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace duet {
namespace {

// The bare turns without translation. Real clips also carry one to bring the turned frame back to
// the origin, and the table below has both forms to show that it does not affect the code.
const AffineTransform kQuarterClockwise{0, 1, -1, 0, 0, 0};
const AffineTransform kQuarterAnticlockwise{0, -1, 1, 0, 0, 0};
const AffineTransform kHalfTurn{-1, 0, 0, -1, 0, 0};

// Code 0 has two meanings: the clockwise quarter turn, and whatever matches none of the four
// turns, such as a mirrored or a scaled matrix. A caller cannot tell them apart by the code.
TEST(CropOrientationCodeTest, FollowsTheFourTurnsAndDefaultsToZero) {
    const std::pair<AffineTransform, int> cases[] = {
        {kQuarterClockwise, 0},
        {{0, 1, -1, 0, 1080, 0}, 0},
        {kQuarterAnticlockwise, 1},
        {{0, -1, 1, 0, 0, 1920}, 1},
        {AffineTransform::identity(), 2},
        {{1, 0, 0, 1, 5, 7}, 2},
        {kHalfTurn, 3},
        {{-1, 0, 0, 1, 0, 0}, 0},
        {{0.5, 0, 0, 0.5, 0, 0}, 0},
        {AffineTransform::rotation(std::numbers::pi / 2), 0},
    };
    for (const auto& [transform, code] : cases)
        EXPECT_EQ(cropOrientationCode(transform), code)
            << transform.a << " " << transform.b << " " << transform.c << " " << transform.d;
}

void expectSameTransform(const AffineTransform& a, const AffineTransform& b, int code) {
    const double got[] = {a.a, a.b, a.c, a.d, a.tx, a.ty};
    const double want[] = {b.a, b.b, b.c, b.d, b.tx, b.ty};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "code " << code << " element " << i;
}

// For the regions the fixed placements assumed, rendering the chosen region gives the
// same transforms.
TEST(CropTransformTest, MatchesTheFixedPlacementsWhereTheyApply) {
    // The stored frame size. For codes 0 and 1 the upright frame is 1080 x 1920, and crop
    // rectangles are given in upright coordinates.
    const double nw = 1920, nh = 1080, pi = std::numbers::pi;
    auto turn = [](double angle) { return AffineTransform::rotation(angle); };
    auto move = [](double x, double y) { return AffineTransform::translation(x, y); };
    struct Case {
        int code;
        Rect crop;
        AffineTransform table;
    };
    // Sides of a tall region, cw by ch, and of a wide one, ww by wh.
    const double cw = 600, ch = 1000, ww = 1000, wh = 600;
    const Case cases[] = {
        {0, {0, (nw - wh) / 2, ww, wh}, turn(pi / 2).concat(move(nh, -(nw - wh) / 2))},
        {0, {0, 0, cw, ch}, move(0, -nh).concat(turn(pi / 2))},
        {1, {(nh - ch) / 2, 0, cw, ch}, move(-nw, -(nh - ch) / 2).concat(turn(-pi / 2))},
        {2, {0, 0, ww, wh}, AffineTransform::identity()},
        {2, {(nw - cw) / 2, 0, cw, ch}, move(-(nw - cw) / 2, 0)},
        {3, {0, 0, ww, wh}, move(-nw, -nh).concat(turn(-pi))},
        {3, {(nw - cw) / 2, 0, cw, ch}, move((nw - cw) / 2 - nw, -nh).concat(turn(-pi))},
    };
    // Worked through for the first row: the crop starts at y = (1920 - 600) / 2 = 660. The turn
    // takes stored (x, y) to (-y, x) and the move makes it (1080 - y, x - 660), so the region's
    // top left corner lands on the render's origin.
    for (const Case& c : cases)
        expectSameTransform(cropTransform(c.code, {nw, nh}, c.crop), c.table, c.code);
}

TEST(CropTransformTest, RefusesWhatCannotBeRendered) {
    test::TempDir dir;
    test::PatternSpec recipe;
    ASSERT_TRUE(test::writePatternClip(dir / "clip.mp4", recipe));
    auto clip = *Asset::open(dir / "clip.mp4");
    // The second argument is tested on both sides of 0, the value that the same clip accepts
    // below.
    EXPECT_FALSE(cropComposition(clip, 1, {0, 0, 32, 32}));
    EXPECT_FALSE(cropComposition(clip, -1, {0, 0, 32, 32}));
    EXPECT_FALSE(cropComposition(clip, 0, {0, 0, 0, 32}));
    EXPECT_FALSE(cropComposition(nullptr, 0, {0, 0, 32, 32}));
    auto vc = cropComposition(clip, 0, {8, 8, 32, 24});
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->renderSize, Size(32, 24));
    EXPECT_EQ(vc->frameDuration, MediaTime(1, 30));
}

TEST(CropTransformTest, ARectangleOutsideTheFrameIsRefusedAndOneStickingOutIsCut) {
    test::TempDir dir;
    test::PatternSpec recipe; // 64 x 48
    ASSERT_TRUE(test::writePatternClip(dir / "clip.mp4", recipe));
    auto clip = *Asset::open(dir / "clip.mp4");
    // Apart from the first, these only touch the frame's border: one ends at x = 0, one starts at
    // x = 64 and one at y = 48. A shared edge covers no pixels, so they count as outside.
    for (Rect outside : {Rect{10000, 10000, 10, 10}, Rect{-20, 0, 20, 48}, Rect{64, 0, 8, 8},
                         Rect{0, 48, 64, 1}}) {
        auto refused = cropComposition(clip, 0, outside);
        ASSERT_FALSE(refused) << outside.x() << "," << outside.y();
        EXPECT_NE(refused.error().description.find("lies outside the 64 x 48 frame"),
                  std::string::npos)
            << refused.error().description;
    }
    // Starts only now, so the lines counted below come from the accepted rectangles alone.
    ConsoleCapture console;
    auto cut = cropComposition(clip, 0, {40, -8, 100, 30});
    ASSERT_TRUE(cut);
    // Across, 40..140 is cut to 40..64, which leaves 24. Down, -8..22 is cut to 0..22, which
    // leaves 22.
    EXPECT_EQ(cut->renderSize, Size(24, 22));
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{
                  "The crop rectangle 40,-8,100,30 was cut to the frame: 40,0,24,22"});
    ASSERT_TRUE(cropComposition(clip, 0, {0, 0, 64, 48}));
    EXPECT_EQ(console.lines().size(), 1u) << "a rectangle inside the frame is taken as it is";
}

struct CropOutcome {
    std::optional<Error> error;
    bool failed = false;
};

class CropExportTest : public ::testing::Test {
protected:
    // Exports one region and runs the main queue until the completion arrives. The completion
    // writes to a local by reference, so the loop must not end before it has run; 120 seconds
    // limit each wait, not the whole export.
    CropOutcome crop(const AssetPtr& clip, const Rect& region, const std::filesystem::path& out) {
        std::optional<CropOutcome> outcome;
        exportCroppedVideo(
            0, out,
            [&](std::optional<Error> error, bool failed) {
                EXPECT_TRUE(onMainThread());
                outcome = CropOutcome{error, failed};
            },
            region, clip);
        while (!outcome && main_->waitForTask(std::chrono::seconds(120)))
            main_->runPending();
        EXPECT_TRUE(outcome.has_value());
        // The stand-by outcome counts as failed and carries an error, so callers that print
        // error->toString() after a failure have something to read.
        return outcome.value_or(CropOutcome{mediaErrorForTimeout(), true});
    }

    static Error mediaErrorForTimeout() { return Error{"Test", 1, "no completion"}; }

    test::TempDir dir_;
    test::ManualMainQueue main_;
};

TEST_F(CropExportTest, RendersExactlyTheChosenRegionOfTheUprightFrame) {
    struct Orientation {
        int code;
        AffineTransform transform;
    };
    // Each translation moves the turned 64 x 48 frame back to the origin. Code 0, for example,
    // maps (x, y) to (48 - y, x), giving a 48 x 64 upright frame.
    const Orientation orientations[] = {{0, {0, 1, -1, 0, 48, 0}},
                                        {1, {0, -1, 1, 0, 0, 64}},
                                        {2, AffineTransform::identity()},
                                        {3, {-1, 0, 0, -1, 64, 48}}};
    for (const auto& [code, transform] : orientations) {
        test::PatternSpec recipe;
        recipe.preferredTransform = transform;
        auto source = dir_ / ("code" + std::to_string(code) + ".mp4");
        ASSERT_TRUE(test::writePatternClip(source, recipe));
        auto clip = *Asset::open(source);
        // Makes sure the transform survived being written and read back; otherwise the comparison
        // below would run on another orientation than the one named.
        ASSERT_EQ(cropOrientationCode(clip->firstTrack(MediaType::Video)->preferredTransform),
                  code);
        Bitmap upright = test::frameOf(source, 0.1, true);
        bool portrait = upright.height() > upright.width();
        // Wide, tall and off-centre, each inside the upright frame.
        const Rect regions[] = {portrait ? Rect(0, 20, 48, 24) : Rect(0, 0, 64, 32),
                                portrait ? Rect(0, 0, 24, 48) : Rect(16, 0, 32, 48),
                                portrait ? Rect(16, 24, 32, 32) : Rect(32, 16, 32, 32)};
        for (int r = 0; r < 3; ++r) {
            const Rect& region = regions[r];
            auto out = dir_ / ("crop" + std::to_string(code) + "_" + std::to_string(r) + ".mov");
            CropOutcome outcome = crop(clip, region, out);
            ASSERT_FALSE(outcome.failed) << outcome.error->toString();
            Bitmap cropped = test::frameOf(out, 0.1, true);
            // The size is settled first because meanDifference takes its region from the cropped
            // picture. An export that cannot be read gives an empty bitmap and stops here.
            ASSERT_EQ(cropped.width(), int(region.width())) << code;
            ASSERT_EQ(cropped.height(), int(region.height())) << code;
            // The limit allows for two lossy encodings. A crop shifted sideways by one 16 pixel
            // block would differ by at least 70 in the first channel and 180 in the third, a mean
            // of about 83.
            EXPECT_LT(test::meanDifference(upright, int(region.x()), int(region.y()), cropped), 8)
                << "code " << code << " region " << region.x() << "," << region.y() << " "
                << region.width() << "x" << region.height();
        }
    }
}

TEST_F(CropExportTest, ClipsLongerThanAMinuteAreKeptWhole) {
    test::PatternSpec recipe;
    recipe.width = recipe.height = 32;
    recipe.seconds = 61.5;
    // Two frames a second keep the long clip down to 123 frames.
    recipe.frameDuration = MediaTime(1, 2);
    auto source = dir_ / "long.mp4";
    ASSERT_TRUE(test::writePatternClip(source, recipe));
    CropOutcome outcome = crop(*Asset::open(source), {0, 0, 32, 16}, dir_ / "long.mov");
    ASSERT_FALSE(outcome.failed) << outcome.error->toString();
    auto cropped = Asset::open(dir_ / "long.mov");
    ASSERT_TRUE(cropped);
    EXPECT_GT((*cropped)->duration().seconds(), 61.0);
    // The duration alone could be right with the pictures missing, so a frame past the minute is
    // decoded too.
    EXPECT_FALSE(test::frameOf(dir_ / "long.mov", 61.2, true).isEmpty());
}

TEST_F(CropExportTest, FailuresStillCompleteOnTheMainQueue) {
    test::PatternSpec recipe;
    ASSERT_TRUE(test::writePatternClip(dir_ / "clip.mp4", recipe));
    auto clip = *Asset::open(dir_ / "clip.mp4");
    // An empty region fails before there is anything to render, yet crop still demands a
    // completion on the main thread.
    CropOutcome empty = crop(clip, {0, 0, 0, 0}, dir_ / "empty.mov");
    EXPECT_TRUE(empty.failed);
    EXPECT_TRUE(empty.error);
    // The destination is the source clip itself, a file that already exists, and the export has to
    // report failure.
    CropOutcome blocked = crop(clip, {0, 0, 32, 32}, dir_ / "clip.mp4");
    EXPECT_TRUE(blocked.failed);
}

} // namespace
} // namespace duet

namespace duet {

TEST(CropFailureReasonTest, ARefusedRemovalOfTheOldCropIsTheCauseItGives) {
    const Error inTheWay{"Media", 3, "a file is in the way at /tmp/CropedVideo.mp4"};
    const Error refused{"File", EROFS, "cannot remove /tmp/CropedVideo.mp4: Read-only file system"};
    EXPECT_EQ(cropFailureReason(inTheWay, refused), refused.description);
    EXPECT_EQ(cropFailureReason(inTheWay, success()), inTheWay.description);
    EXPECT_EQ(cropFailureReason(std::nullopt, success()), "unknown error");
}

} // namespace duet
