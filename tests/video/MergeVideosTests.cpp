#include "ClipFactory.h"
#include "ManualMainQueue.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "video/MergeVideos.h"
#include "video/TrackOrientation.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

// An asset described without a file: enough for the plans, which never decode.
AssetPtr fakeClip(Size natural, AffineTransform transform, double seconds, bool sound = false) {
    // A timescale of 600 holds the half and tenth seconds used here exactly: 0.5 s is 300/600 and
    // 1.9 s is 1140/600.
    MediaTime duration = MediaTime::fromSeconds(seconds, 600);
    std::vector<AssetTrack> tracks = {
        {0, MediaType::Video, natural, transform, {MediaTime::zero(), duration}, 30}};
    // Without this track the clip counts as silent, and the plan gives it the bundled music.
    if (sound) tracks.push_back({1, MediaType::Audio, {}, {}, {MediaTime::zero(), duration}, 0});
    return std::make_shared<Asset>("fake.mp4", duration, tracks);
}

// Maps (x, y) to (1080 - y, x), so a stored 1920 x 1080 frame shows as 1080 x 1920. The 1080
// brings the turned frame back to x = 0.
const AffineTransform kUpright{0, 1, -1, 0, 1080, 0};

// Only a, b, c and d decide; the translations in the table make no difference. The match is exact:
// a mirrored matrix, or 0.999 in place of 1, falls back to up.
TEST(TrackOrientationTest, ClassifiesTheFourTurns) {
    struct Case {
        AffineTransform t;
        OrientationInfo expected;
    } cases[] = {
        {{0, 1, -1, 0, 5, 7}, {TrackOrientation::right, true}},
        {{0, -1, 1, 0, 0, 0}, {TrackOrientation::left, true}},
        {{-1, 0, 0, -1, 3, 3}, {TrackOrientation::down, false}},
        {{1, 0, 0, 1, 0, 0}, {TrackOrientation::up, false}},
        {{0, 1, 1, 0, 0, 0}, {TrackOrientation::up, false}},
        {{0, 0.999, -1, 0, 0, 0}, {TrackOrientation::up, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyOrientation(c.t), c.expected) << c.t.a << "," << c.t.b;
    // Pins the number as well as the name, so reordering the enumerators fails here.
    EXPECT_EQ(int(TrackOrientation::right), 3);
}

TEST(MergeVideosTest, RenderSizeFollowsTheTallestEarliestInput) {
    MergeVideos merge;
    EXPECT_EQ(merge.defaultSize, (Size{1920, 1080}));
    EXPECT_EQ(merge.renderSizeRule({}), (Size{1920, 1080}));
    auto wide = fakeClip({640, 480}, {}, 1), sameHeight = fakeClip({800, 480}, {}, 1);
    // Both are 480 high, and on a tie the earlier clip wins, so the width is 640 and not 800.
    EXPECT_EQ(merge.renderSizeRule({wide, sameHeight}), (Size{640, 480}));
    auto phone = fakeClip({1920, 1080}, kUpright, 1);
    // Height is measured as shown. The turned clip is 1920 high against 480, and its stored width
    // and height are swapped in the result.
    EXPECT_EQ(merge.renderSizeRule({wide, phone}), (Size{1080, 1920}));
    // A null entry is skipped and does not bring back the default size.
    EXPECT_EQ(merge.renderSizeRule({nullptr, wide}), (Size{640, 480}));
}

TEST(MergeVideosTest, LayerTransformsTurnScaleAndCentre) {
    // A turned phone clip fills a render of its own upright shape exactly, whatever
    // translation its turn carries: stood upright at the origin, scale 1, no shift (the
    // stored sides would zoom it 1920 / 1080 times and cut its corners).
    for (const AffineTransform& turn : {kUpright, AffineTransform{0, 1, -1, 0, 0, 0}}) {
        auto phone = fakeClip({1920, 1080}, turn, 1);
        LayerInstruction layer =
            MergeVideos::makeLayerInstruction(7, *phone, MediaTime(2, 1), {1080, 1920});
        EXPECT_EQ(layer.trackID(), 7);
        ASSERT_EQ(layer.transformSettings().size(), 1u);
        EXPECT_EQ(layer.transformSettings()[0].at, MediaTime(2, 1));
        AffineTransform got = layer.transformAt(MediaTime(2, 1));
        for (auto [a, b] : {std::pair{got.a, kUpright.a},
                            {got.b, kUpright.b},
                            {got.c, kUpright.c},
                            {got.d, kUpright.d},
                            {got.tx, kUpright.tx},
                            {got.ty, kUpright.ty}})
            EXPECT_NEAR(a, b, 1e-9) << turn.tx;
    }
    // Into a wide render it fills the width as an upright portrait clip does, centred.
    auto phone = fakeClip({1920, 1080}, AffineTransform{0, 1, -1, 0, 0, 0}, 1);
    AffineTransform wide =
        MergeVideos::makeLayerInstruction(1, *phone, MediaTime::zero(), {1920, 1080})
            .transformAt(MediaTime::zero());
    const double s = 1920.0 / 1080.0;
    const Point top = wide.apply(Point{0, 1080}), bottom = wide.apply(Point{1920, 0});
    EXPECT_NEAR(top.x, 0, 1e-9);
    EXPECT_NEAR(top.y, 540 - s * 960, 1e-9);
    EXPECT_NEAR(bottom.x, 1920, 1e-9);
    EXPECT_NEAR(bottom.y, 540 + s * 960, 1e-9);

    // A half turn ignores its own tx and ty and turns the frame about its centre, so the
    // stored frame's corners swap and the picture fills the render upright.
    auto flipped = fakeClip({640, 360}, {-1, 0, 0, -1, 99, -42}, 1);
    AffineTransform half =
        MergeVideos::makeLayerInstruction(1, *flipped, MediaTime::zero(), {1280, 720})
            .transformAt(MediaTime::zero());
    struct Corner {
        Point source, render;
    };
    for (auto [source, render] :
         {Corner{{0, 0}, {1280, 720}}, Corner{{640, 360}, {0, 0}}, Corner{{640, 0}, {0, 720}}}) {
        Point p = half.apply(source);
        EXPECT_NEAR(p.x, render.x, 1e-9);
        EXPECT_NEAR(p.y, render.y, 1e-9);
    }
}

TEST(MergeVideosTest, BlendInstructionCoversTheLongerClip) {
    MergeVideos merge;
    CompositionPlan plan =
        merge.blendPlan({fakeClip({640, 360}, {}, 5, true), fakeClip({640, 360}, {}, 8, true)});
    ASSERT_EQ(plan.videoComposition.instructions.size(), 1u);
    const auto& instruction = plan.videoComposition.instructions[0];
    EXPECT_EQ(instruction.timeRange.start, MediaTime::zero());
    EXPECT_EQ(instruction.timeRange.duration, MediaTime(8, 1));
    ASSERT_EQ(instruction.layerInstructions.size(), 2u);
    EXPECT_EQ(instruction.layerInstructions[0].trackID(), 1); // the first clip on top
    // At 6 s the first clip, 5 s long, is over. The second keeps its half opacity to the end and
    // is not raised to full when left alone.
    EXPECT_DOUBLE_EQ(instruction.layerInstructions[1].opacityAt(MediaTime(6, 1)), 0.5);
    EXPECT_EQ(plan.videoComposition.frameDuration, MediaTime(1, 30));
    EXPECT_EQ(plan.composition.tracks().size(), 4u); // a video and an audio track per clip
}

TEST(MergeVideosTest, MergeSegmentsFollowEachOtherAndFadeInside) {
    MergeVideos merge;
    CompositionPlan plan =
        merge.mergePlan({fakeClip({64, 48}, {}, 2, true), fakeClip({64, 48}, {}, 3, true),
                         fakeClip({64, 48}, {}, 4, true)},
                        true);
    const auto& instruction = plan.videoComposition.instructions.at(0);
    EXPECT_EQ(instruction.timeRange.duration, MediaTime(9, 1));
    auto video = plan.composition.tracksWithMediaType(MediaType::Video);
    ASSERT_EQ(video.size(), 3u);
    // Each clip starts where the one before ends: lengths of 2, 3 and 4 s add up to 2, 5 and 9.
    double starts[] = {0, 2, 5}, ends[] = {2, 5, 9};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(video[i]->segments.at(0).start.seconds(), starts[i]);
        const LayerInstruction& layer = instruction.layerInstructions[i];
        // Full until the last second, half-way down in its middle, out at the end.
        EXPECT_DOUBLE_EQ(layer.opacityAt(MediaTime::fromSeconds(ends[i] - 1, 600)), 1.0);
        EXPECT_NEAR(layer.opacityAt(MediaTime::fromSeconds(ends[i] - 0.5, 600)), 0.5, 1e-9);
        EXPECT_DOUBLE_EQ(layer.opacityAt(MediaTime::fromSeconds(ends[i], 600)), 0.0);
    }

    // A clip shorter than a second fades over all of it; without fadeOut the opacity
    // drops only at the end.
    CompositionPlan shortPlan = merge.mergePlan({fakeClip({64, 48}, {}, 0.5)}, true);
    // The ramp runs from 0 to 0.5 s, so its middle is 0.25 s. A full second's ramp ending at 0.5 s
    // would read 0.25 here.
    EXPECT_NEAR(shortPlan.videoComposition.instructions[0].layerInstructions[0].opacityAt(
                    MediaTime::fromSeconds(0.25, 600)),
                0.5, 1e-9);
    CompositionPlan plain = merge.mergePlan({fakeClip({64, 48}, {}, 2)}, false);
    const auto& layer = plain.videoComposition.instructions[0].layerInstructions[0];
    EXPECT_DOUBLE_EQ(layer.opacityAt(MediaTime::fromSeconds(1.9, 600)), 1.0);
    EXPECT_DOUBLE_EQ(layer.opacityAt(MediaTime(2, 1)), 0.0);

    // No clips still yield one instruction, with an empty time range and the default size, so
    // instructions[0] exists even then.
    CompositionPlan empty = merge.mergePlan({}, true);
    EXPECT_EQ(empty.videoComposition.renderSize, (Size{1920, 1080}));
    EXPECT_TRUE(empty.videoComposition.instructions[0].timeRange.isEmpty());
}

TEST(MergeVideosTest, SilentClipsGetTheMusicAndBrokenClipsAreDropped) {
    MergeVideos merge;
    // Has to exist before the plan is built, because the line about the broken clip is printed
    // during that call.
    ConsoleCapture capture;
    auto broken = fakeClip({64, 48}, {}, 0); // nothing to insert
    CompositionPlan plan =
        merge.mergePlan({fakeClip({64, 48}, {}, 2), broken, fakeClip({64, 48}, {}, 1, true)}, true);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"Load track error"});
    auto audio = plan.composition.tracksWithMediaType(MediaType::Audio);
    // The broken clip keeps its audio track, only without segments, so audio tracks still line up
    // with the input clips. Layer instructions do not: there are two for three clips.
    ASSERT_EQ(audio.size(), 3u);
    ASSERT_EQ(audio[0]->segments.size(), 1u);
    EXPECT_EQ(audio[0]->segments[0].asset->path().filename(), "Smile.mp3");
    // The music is cut to the 2 s of the clip it accompanies.
    EXPECT_EQ(audio[0]->segments[0].sourceRange.duration, MediaTime::fromSeconds(2, 600));
    EXPECT_TRUE(audio[1]->segments.empty());
    // The clip after the broken one starts where the first ended.
    EXPECT_EQ(audio[2]->segments.at(0).start, MediaTime(2, 1));
    EXPECT_EQ(plan.videoComposition.instructions[0].layerInstructions.size(), 2u);
}

} // namespace
} // namespace duet
