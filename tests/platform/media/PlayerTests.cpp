/*
 * Drives the player on a virtual clock that the tests move by hand, so the moment at which a frame
 * shows can be checked exactly although decoding runs in the background. fill() runs posted tasks
 * until the player has its pictures ready, step() then moves the clock by a frame, and playFor()
 * repeats that. The frame sink records shown pictures in shown_ with their movie time and clock
 * time. Counting clips carry the frame number in their grey level, so a picture itself proves
 * which frame it is. Sound tests add a FakeAudioOutput, whose pulled samples take over as the
 * player's clock.
 */
#include "ClipFactory.h"
#include "FakeAudioOutput.h"
#include "ManualMainQueue.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/MainQueue.h"
#include "platform/media/AudioTrackReader.h"
#include "platform/media/Player.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <tuple>

namespace duet {
namespace {

using test::countingGrey;

// The clips run at 30 frames a second, so one step of this length makes one new frame due at rate
// 1.
constexpr double kFrame = 1.0 / 30;

// One call of the frame sink. `time` is the frame's place in the movie and `at` the moment it was
// shown; the two drift apart with a seek, a pause or another rate.
struct Shown {
    MediaTime time;
    double at; // on the virtual clock
    ImagePtr image;
};

double meanOf(const ImagePtr& image, int channel) {
    const Bitmap& b = *image->bitmap();
    return test::meanChannel(b, channel, 0, 0, b.width(), b.height());
}

// Which frame of a counting clip a picture shows.
int64_t frameIndexOf(const ImagePtr& image) {
    double grey = meanOf(image, 1);
    // The inverse of grey = 16 + 6 k. Rounding forgives errors of just under 3 levels either way:
    // a mean of 107.2 gives 15.2 and so frame 15.
    return std::lround((grey - 16) / 6);
}

class PlayerTest : public ::testing::Test {
protected:
    std::filesystem::path countingClip(double seconds = 1) {
        // The length is part of the name, so clips of different lengths do not collide and a
        // second call in the same test reuses the file.
        auto path = dir_ / ("counting-" + std::to_string(seconds) + ".mp4");
        if (!std::filesystem::exists(path)) {
            test::ClipSpec recipe;
            recipe.width = 32, recipe.height = 32, recipe.seconds = seconds;
            EXPECT_TRUE(test::writeCountingClip(path, recipe));
        }
        return path;
    }

    AssetPtr clip(const std::string& name, test::ClipSpec recipe) {
        EXPECT_TRUE(test::writeClip(dir_ / name, recipe));
        auto asset = Asset::open(dir_ / name);
        EXPECT_TRUE(asset) << (asset ? "" : asset.error().toString());
        return asset ? *asset : nullptr;
    }

    // A red clip at 0 and a blue one at `blueAt`, each a second long, on tracks of their own.
    std::tuple<Composition, int, int> redAndBlue(const MediaTime& blueAt) {
        test::ClipSpec red, blue;
        red.colour = {220, 20, 20};
        blue.colour = {20, 20, 220};
        Composition composition;
        // The track numbers are what a LayerInstruction refers to, so they are handed back along
        // with the composition.
        const int redTrack = composition.addTrack(MediaType::Video);
        const int blueTrack = composition.addTrack(MediaType::Video);
        for (auto [track, asset, at] :
             {std::tuple(redTrack, clip("red.mp4", red), MediaTime::zero()),
              std::tuple(blueTrack, clip("blue.mp4", blue), blueAt)})
            EXPECT_TRUE(composition.insertTimeRange(track, {MediaTime::zero(), asset->duration()},
                                                    asset, 0, at));
        return {composition, redTrack, blueTrack};
    }

    // A silent player on the virtual clock whose shown frames are recorded.
    std::unique_ptr<Player> player(PlayerItemPtr item) {
        auto p = std::make_unique<Player>(std::move(item));
        // Without an output the player follows the main queue's clock. Sound tests call
        // setAudioOutput again with a fake device before they play.
        p->setAudioOutput(nullptr);
        // The sink refers to the fixture, so a player must not outlive it; the tests keep their
        // players in local variables, which go first.
        p->setFrameSink([this](const ImagePtr& image, const MediaTime& t) {
            shown_.push_back({t, queue_->now(), image});
        });
        return p;
    }

    // Runs what the player's workers posted until the pictures of the next few frames are
    // in hand, so that a step of the virtual clock finds every frame it is due to show.
    void fill(Player& p) {
        for (;;) {
            queue_->runPending();
            if (p.isPlaybackBufferFull()) break;
            // The 20 seconds are real time and merely bound a hang, as the virtual clock stands
            // still here. A failed ASSERT leaves this function alone: the calling test goes on
            // with the failure recorded.
            ASSERT_TRUE(queue_->waitForTask(std::chrono::seconds(20)));
        }
        // Tasks may have been posted between the last run and the check for a full buffer, so they
        // are run before the clock moves.
        queue_->runPending();
    }

    void step(Player& p, double seconds = kFrame) {
        // Filling has to come first. If the clock moved while a frame was still being decoded,
        // that frame would be late and the outcome would depend on the speed of the machine.
        fill(p);
        queue_->advance(seconds);
    }

    void playFor(Player& p, double seconds) {
        // Time moves in whole frames, rounded up: 0.5 s is 15 steps. The small allowance keeps a
        // sum of thirtieths that lands just under the target from adding one step too many.
        for (double t = 0; t < seconds - 1e-9; t += kFrame)
            step(p);
    }

    // Seeks and waits for the frame there.
    bool seekAndWait(Player& p, double seconds) {
        // Empty until the callback comes, which keeps "not answered yet" apart from "answered with
        // false".
        std::optional<bool> finished;
        p.seek(MediaTime::fromSeconds(seconds, 600), [&](bool f) { finished = f; });
        while (!finished) {
            queue_->runPending();
            // The tasks just run may have answered the seek; waiting then could last the full 20
            // seconds for a task that does not come. A timeout gives false, just as an overtaken
            // seek does.
            if (!finished && !queue_->waitForTask(std::chrono::seconds(20))) return false;
        }
        return *finished;
    }

    // Members are destroyed in reverse order, so the directory with the clips goes last, after the
    // recorded pictures and the queue.
    test::TempDir dir_;
    test::ManualMainQueue queue_;
    std::vector<Shown> shown_;
};

TEST_F(PlayerTest, FramesAreShownAtTheirTimesOnTheVirtualClock) {
    auto p = player(PlayerItem::make(countingClip()));
    int ends = 0;
    double endedAt = -1;
    p->addDidPlayToEndObserver([&] {
        ++ends;
        endedAt = queue_->now();
    });
    fill(*p);
    ASSERT_EQ(shown_.size(), 1u); // the first frame shows before playing starts
    shown_.clear();
    const double start = queue_->now();
    p->play();
    playFor(*p, 1.2);

    // The clip has frames 0 to 29. Frame 0 was shown by fill() and does not come again on play(),
    // so 29 remain and entry i holds frame i + 1. The run goes on to 1.2 s to prove that nothing
    // follows the last frame.
    ASSERT_EQ(shown_.size(), 29u);
    for (size_t i = 0; i < shown_.size(); ++i) {
        const int64_t k = int64_t(i) + 1;
        // Three separate proofs: the time the player states, the moment on the clock, and the
        // frame number read from the pixels.
        EXPECT_EQ(shown_[i].time, MediaTime(k, 30)) << i;
        EXPECT_NEAR(shown_[i].at - start, double(k) / 30, 1e-6) << i;
        EXPECT_EQ(frameIndexOf(shown_[i].image), k) << i;
    }
    EXPECT_EQ(ends, 1);
    // The end is the end of the last frame at 1.0 s, not its start at 29/30 s, and the position
    // then stands at exactly one second.
    EXPECT_NEAR(endedAt - start, 1.0, 1e-6);
    EXPECT_EQ(p->rate(), 0);
    EXPECT_EQ(p->currentTime(), MediaTime(1, 1));
    EXPECT_EQ(p->timeControlStatus(), TimeControlStatus::Paused);
    EXPECT_EQ(p->droppedFrameCount(), 0);
}

TEST_F(PlayerTest, PauseHoldsTheClockAndPlayGoesOnFromThere) {
    auto p = player(PlayerItem::make(countingClip()));
    p->play();
    playFor(*p, 10 * kFrame);
    p->pause();
    const MediaTime pausedAt = p->currentTime();
    const size_t shownBefore = shown_.size();
    // Two seconds pass on the clock without any fill(); a player still running would reach its end
    // in that time.
    queue_->advance(2.0);
    EXPECT_EQ(p->currentTime(), pausedAt);
    EXPECT_EQ(shown_.size(), shownBefore);
    EXPECT_EQ(p->timeControlStatus(), TimeControlStatus::Paused);

    p->play();
    EXPECT_EQ(p->timeControlStatus(), TimeControlStatus::Playing);
    step(*p);
    ASSERT_GT(shown_.size(), shownBefore);
    // Ten steps led to frame 10. The next one must show 11, neither repeating a frame nor catching
    // up on the two seconds of pause.
    EXPECT_EQ(frameIndexOf(shown_.back().image), 11);
}

TEST_F(PlayerTest, SeekShowsTheFrameThereWhetherPlayingOrNot) {
    auto p = player(PlayerItem::make(countingClip()));
    ASSERT_TRUE(seekAndWait(*p, 0.5));
    EXPECT_EQ(p->currentTime(), MediaTime(1, 2));
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_.back().time, MediaTime(1, 2));
    // 0.5 s times 30 is frame 15; the seeks below follow the same sum, 0.8 s giving 24 and 0.2 s
    // giving 6.
    EXPECT_EQ(frameIndexOf(shown_.back().image), 15);

    // A seek that a newer one overtakes finishes unfinished.
    std::vector<bool> results;
    p->seek(MediaTime(1, 10), [&](bool f) { results.push_back(f); });
    ASSERT_TRUE(seekAndWait(*p, 0.8));
    // The first callback has been called exactly once, with false, by the time the newer seek is
    // done; it is neither lost nor told that it succeeded.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(frameIndexOf(shown_.back().image), 24);

    p->play();
    step(*p);
    EXPECT_EQ(frameIndexOf(shown_.back().image), 25);
    ASSERT_TRUE(seekAndWait(*p, 0.2));
    // A seek during playback does not stop it, so the next step goes on from frame 6 to frame 7.
    EXPECT_EQ(p->timeControlStatus(), TimeControlStatus::Playing);
    step(*p);
    EXPECT_EQ(frameIndexOf(shown_.back().image), 7);

    // Past the end means the end; a time that is no time goes nowhere.
    ASSERT_TRUE(seekAndWait(*p, 5));
    EXPECT_EQ(p->currentTime(), MediaTime(1, 1));
    std::optional<bool> invalid;
    p->seek(MediaTime::invalid(), [&](bool f) { invalid = f; });
    queue_->runPending();
    // Comparing the optional with false also fails if the callback was never called, because an
    // empty optional does not equal false.
    EXPECT_EQ(invalid, false);
    EXPECT_EQ(p->currentTime(), MediaTime(1, 1));
}

TEST_F(PlayerTest, ActionAtItemEnd) {
    struct Case {
        PlayerActionAtItemEnd action;
        double rateAfter;
        // Looping passes the end at 1 s and at 2 s, so it counts two. With None the rate stays 1,
        // but the position rests at the end and the end is reported once, not again on later
        // steps.
        int ends; // in 2.5 s of a 1 s clip
    } cases[] = {{PlayerActionAtItemEnd::Pause, 0, 1},
                 {PlayerActionAtItemEnd::None, 1, 1},
                 {PlayerActionAtItemEnd::Loop, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.action));
        // The recorder belongs to the fixture and would otherwise still hold the frames of the
        // previous case.
        shown_.clear();
        auto p = player(PlayerItem::make(countingClip()));
        p->setActionAtItemEnd(c.action);
        int ends = 0;
        p->addDidPlayToEndObserver([&] { ++ends; });
        p->play();
        playFor(*p, 2.5);
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(p->rate(), c.rateAfter);
        if (c.action == PlayerActionAtItemEnd::Loop) {
            // Frames from the start came again after the end.
            auto again = std::find_if(shown_.begin() + 1, shown_.end(),
                                      [](const Shown& s) { return s.time == MediaTime::zero(); });
            // The search starts one entry in, since the very first frame shown is at zero too and
            // would prove nothing about looping.
            EXPECT_NE(again, shown_.end());
            EXPECT_EQ(p->timeControlStatus(), TimeControlStatus::Playing);
        } else {
            EXPECT_EQ(p->currentTime(), MediaTime(1, 1));
            // The position is the full second, but the picture left standing is the last real
            // frame, which began at 29/30 s.
            EXPECT_EQ(shown_.back().time, MediaTime(29, 30));
        }
    }
}

TEST_F(PlayerTest, PlayingAtTheEndStartsAgain) {
    for (auto action : {PlayerActionAtItemEnd::Pause, PlayerActionAtItemEnd::None}) {
        auto p = player(PlayerItem::make(countingClip()));
        p->setActionAtItemEnd(action);
        p->play();
        playFor(*p, 1.1);
        ASSERT_EQ(p->currentTime(), MediaTime(1, 1));
        // With None the rate never went back to 0, yet this second play() must start over just as
        // it does after a pause at the end.
        p->play();
        // Filling without a step is enough: the frame at zero shows before the clock moves.
        fill(*p);
        EXPECT_EQ(shown_.back().time, MediaTime::zero());
        EXPECT_EQ(p->timeControlStatus(), TimeControlStatus::Playing);
    }
}

TEST_F(PlayerTest, RateScalesTheClock) {
    auto p = player(PlayerItem::make(countingClip()));
    fill(*p);
    // Setting a rate on a player that is not playing starts it; no play() is needed.
    p->setRate(2);
    playFor(*p, 0.2);
    // 0.2 s on the clock at rate 2 is 0.4 s of the movie.
    EXPECT_NEAR(p->currentTime().seconds(), 0.4, 1e-6);
    // Every frame shown was the one for its time, and the newest is at most a frame behind.
    for (const auto& s : shown_)
        EXPECT_EQ(frameIndexOf(s.image), std::lround(s.time.seconds() * 30));
    // Each step covers two frames at this rate. At 0.4 s frame 12 is due, and a picture from 11 on
    // passes.
    EXPECT_GE(shown_.back().time, MediaTime(11, 30));
    p->setRate(0.5);
    playFor(*p, 0.2);
    // The new rate counts from where the movie stood: 0.4 + 0.2 x 0.5 = 0.5 s, without a jump at
    // the change.
    EXPECT_NEAR(p->currentTime().seconds(), 0.5, 1e-6);
}

TEST_F(PlayerTest, PeriodicObserverHearsEveryIntervalAndEveryJump) {
    auto p = player(PlayerItem::make(countingClip()));
    std::vector<MediaTime> heard;
    p->addPeriodicTimeObserver(MediaTime(1, 4), [&](const MediaTime& t) { heard.push_back(t); });
    fill(*p);
    // Calls made before playback are set aside, so the list below begins with the one that play()
    // causes.
    heard.clear();
    p->play();
    playFor(*p, 1.2);
    // A quarter second is 7.5 frames and so falls between two steps, but the observer still hears
    // the exact multiple. The last entry is a multiple and the end of the item at once, and is
    // reported once.
    EXPECT_EQ(heard, (std::vector<MediaTime>{MediaTime::zero(), MediaTime(1, 4), MediaTime(1, 2),
                                             MediaTime(3, 4), MediaTime(1, 1)}));
    heard.clear();
    ASSERT_TRUE(seekAndWait(*p, 0.3));
    // 0.3 s is no multiple of the interval: a jump is reported with its own target time.
    EXPECT_EQ(heard, std::vector<MediaTime>{MediaTime::fromSeconds(0.3, 600)});
}

TEST_F(PlayerTest, StackedClipsPlayAsTheirExportWouldShowThem) {
    auto [composition, red, blue] = redAndBlue(MediaTime::zero());
    VideoComposition vc;
    vc.renderSize = {64, 48};
    LayerInstruction upper(blue), lower(red);
    upper.setOpacity(0.5, MediaTime::zero());
    // The first layer of the list lies on top, here the half transparent blue over the fully
    // opaque red.
    vc.instructions.push_back({{MediaTime::zero(), composition.duration()}, {upper, lower}});

    auto p = player(PlayerItem::make(composition, vc));
    p->play();
    playFor(*p, 0.5);
    ASSERT_GE(shown_.size(), 10u);
    const ImagePtr& frame = shown_.back().image;
    EXPECT_EQ(frame->pixelWidth(), 64);
    // Red gives 0.5 x 20 + 0.5 x 220 = 120, and blue comes to the same. With the order reversed
    // the opaque red clip would hide the blue one, leaving 220 and 20.
    EXPECT_NEAR(meanOf(frame, 0), 120, 8);
    EXPECT_NEAR(meanOf(frame, 2), 120, 8);
}

TEST_F(PlayerTest, MergedRowFadesFromOneClipIntoTheNext) {
    auto [composition, red, blue] = redAndBlue(MediaTime(1, 1));
    VideoComposition vc;
    vc.renderSize = {64, 48};
    LayerInstruction a(red), b(blue);
    // The range is a start and a duration: from 0.5 s the red clip fades for half a second and is
    // gone at 1 s, just when the blue one begins.
    a.setOpacityRamp(1, 0, {MediaTime(1, 2), MediaTime(1, 2)});
    vc.instructions.push_back({{MediaTime::zero(), composition.duration()}, {a, b}});

    auto p = player(PlayerItem::make(composition, vc));
    struct Case {
        double seconds, red, blue;
    } cases[] = {{0.25, 220, 20}, {0.75, 118, 18}, {1.5, 20, 220}};
    for (const auto& c : cases) {
        ASSERT_TRUE(seekAndWait(*p, c.seconds));
        EXPECT_NEAR(meanOf(shown_.back().image, 0), c.red, 10) << c.seconds;
        EXPECT_NEAR(meanOf(shown_.back().image, 2), c.blue, 10) << c.seconds;
    }
}

// The editor's merge preview: clips one after the other on one track, turned by the track's
// own transform (the first clip's), a smaller clip fitted whole into the first one's frame.
TEST_F(PlayerTest, ClipsInARowOnOneTrackKeepTheirOrderAndTheTracksTurn) {
    test::ClipSpec big, small;
    big.colour = {220, 20, 20};
    big.marker = std::array<uint8_t, 3>{20, 220, 20};
    small.width = 32, small.height = 32, small.colour = {20, 20, 220};
    const AssetPtr first = clip("big.mp4", big), second = clip("small.mp4", small);
    struct Case {
        std::optional<AffineTransform> turn;
        Size frame;
        // Turned, the stored left 32 and top 24 pixels become the top 32 rows of the right 24
        // columns, hence x from 24 to 48. The turn has no shift of its own, so the player has to
        // move the picture back into the frame.
        Rect markerQuarter; // where the first clip's top-left quarter shows
    } cases[] = {{std::nullopt, {64, 48}, {0, 0, 32, 24}},
                 {AffineTransform{0, 1, -1, 0, 0, 0}, {48, 64}, {24, 0, 24, 32}}};
    for (const auto& c : cases) {
        Composition row;
        const int track = row.addTrack(MediaType::Video);
        if (c.turn) {
            ASSERT_TRUE(row.setPreferredTransform(track, *c.turn));
        }
        MediaTime at = MediaTime::zero();
        for (const AssetPtr& asset : {first, second}) {
            ASSERT_TRUE(
                row.insertTimeRange(track, {MediaTime::zero(), asset->duration()}, asset, 0, at));
            // Each clip starts where the one before it ended, at 0 s and 1 s, so 0.5 s and 1.5 s
            // fall in the middle of one clip each.
            at = at + asset->duration();
        }
        auto item = PlayerItem::make(row);
        EXPECT_EQ(item->presentationSize(), c.frame);
        auto p = player(item);

        ASSERT_TRUE(seekAndWait(*p, 0.5));
        const Bitmap& a = *shown_.back().image->bitmap();
        const Rect& m = c.markerQuarter;
        EXPECT_NEAR(test::meanChannel(a, 1, int(m.x()), int(m.y()), int(m.x() + m.width()),
                                      int(m.y() + m.height())),
                    220, 12);
        // The marker covers a quarter of the frame with red 20 and the rest has red 220: 165 + 5 =
        // 170.
        EXPECT_NEAR(meanOf(shown_.back().image, 0), 220 * 0.75 + 20 * 0.25, 12);

        // The square second clip is scaled to 48 x 48 and keeps its shape: black bars
        // left and right of it in the wide frame, above and below in the turned one.
        ASSERT_TRUE(seekAndWait(*p, 1.5));
        const Bitmap& b = *shown_.back().image->bitmap();
        const int w = b.width(), h = b.height();
        EXPECT_NEAR(test::meanChannel(b, 2, w / 2 - 20, h / 2 - 20, w / 2 + 20, h / 2 + 20), 220,
                    12);
        // A 48 pixel square in a side of 64 leaves (64 - 48) / 2 = 8 pixels at each end. The check
        // takes 6 of them to stay clear of the blurred edge; a stretched clip would put 220 here.
        const Rect bar = c.turn ? Rect{0, 0, 48, 6} : Rect{0, 0, 6, 48};
        EXPECT_LT(test::meanChannel(b, 2, 0, 0, int(bar.width()), int(bar.height())), 30);
    }
}

// A small view asks for small pictures: they are drawn at its size, shape kept and sides
// even, from the frame showing; a view bigger than the movie changes nothing.
TEST_F(PlayerTest, PicturesAreDrawnNoBiggerThanTheViewAsks) {
    test::ClipSpec wide;
    wide.width = 64, wide.height = 48, wide.colour = {200, 40, 40};
    auto p = player(PlayerItem::make(clip("wide.mp4", wide)));
    fill(*p);
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_.back().image->pixelWidth(), 64);
    struct Case {
        // A width of 33 would allow 33 x 24.75, which goes down to the even 32 x 24. A height of
        // 12 is a quarter of 48, so the width is 16. No value lifts the limit again.
        std::optional<Size> most;
        int width, height;
    } cases[] = {{Size{33, 100}, 32, 24},
                 {Size{1000, 12}, 16, 12},
                 {Size{640, 480}, 64, 48},
                 {std::nullopt, 64, 48}};
    for (const auto& c : cases) {
        p->setMaximumPictureSize(c.most);
        EXPECT_EQ(p->pictureSize(), (Size{double(c.width), double(c.height)}));
        // The new size is reported at once, but a picture of that size needs a new drawing. From
        // the second case on the seek goes to the position already showing and must still deliver
        // one.
        ASSERT_TRUE(seekAndWait(*p, 0.5));
        EXPECT_EQ(shown_.back().image->pixelWidth(), c.width);
        EXPECT_EQ(shown_.back().image->pixelHeight(), c.height);
        EXPECT_NEAR(meanOf(shown_.back().image, 0), 200, 8);
    }
}

// A hook on shown frames changes the frame on screen at once and every frame after, with
// no restart; taking it away shows the frames as rendered again.
TEST_F(PlayerTest, AShownFrameHookChangesTheFrameOnScreenAtOnce) {
    test::ClipSpec red;
    red.colour = {220, 20, 20};
    auto p = player(PlayerItem::make(clip("red.mp4", red)));
    fill(*p);
    ASSERT_EQ(shown_.size(), 1u);
    auto blue = [](ImagePtr frame, const MediaTime&) {
        // The hook works on a copy, since the rendered frame has to stay intact for when the hook
        // is taken away. Swapping bytes 0 and 2 of each pixel turns the red clip blue.
        Bitmap b = *frame->bitmap();
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                std::swap(b.row(y)[4 * x], b.row(y)[4 * x + 2]);
        return Image::make(std::move(b));
    };
    p->setShownFrameHook(blue);
    // No task is run and no time passes in between, so the new picture must have reached the sink
    // within setShownFrameHook itself.
    ASSERT_EQ(shown_.size(), 2u) << "the frame on screen is shown again, changed";
    EXPECT_EQ(shown_.back().time, MediaTime::zero());
    EXPECT_NEAR(meanOf(shown_.back().image, 2), 220, 8);
    EXPECT_EQ(p->currentFrame(), shown_.back().image);
    p->play();
    playFor(*p, 0.3);
    EXPECT_NEAR(meanOf(shown_.back().image, 2), 220, 8) << "and so are the frames after it";
    // An empty function removes the hook. The red is back without a step, so the unhooked frame
    // was still in hand and did not have to be decoded again.
    p->setShownFrameHook({});
    EXPECT_NEAR(meanOf(shown_.back().image, 0), 220, 8);
}

TEST_F(PlayerTest, FrameHookAndLookFilterChangeEveryFrame) {
    auto item = PlayerItem::make(countingClip());
    // Atomic because the item's hook may be called off the main thread.
    std::atomic<int> hooked = 0;
    Bitmap green(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            green.row(y)[4 * x + 1] = green.row(y)[4 * x + 3] = 255;
    ImagePtr greenImage = Image::make(green);
    item->setFrameHook([&](ImagePtr frame, const MediaTime&) {
        ++hooked;
        EXPECT_EQ(frame->pixelWidth(), 32);
        return greenImage;
    });
    auto p = player(item);
    p->play();
    playFor(*p, 0.3);
    ASSERT_FALSE(shown_.empty());
    // Comparing pointers shows that the very image the hook returned arrives at the sink, with no
    // copy or redraw on the way.
    for (const auto& s : shown_)
        EXPECT_EQ(s.image, greenImage);
    // Frames are prepared ahead of being shown, so the hook may have run for some that have not
    // appeared yet.
    EXPECT_GE(hooked.load(), int(shown_.size()));

    // A filtering video composition (a look) works on the frames before the hook sees them.
    auto asset = Asset::open(countingClip());
    ASSERT_TRUE(asset);
    auto filtered = PlayerItem::make(
        *asset, VideoComposition::filtering(*asset, [](Bitmap b, const MediaTime&) {
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x)
                    b.row(y)[4 * x] = 255;
            return b;
        }));
    shown_.clear();
    auto q = player(filtered);
    ASSERT_TRUE(seekAndWait(*q, 0.5));
    // Exactly 255, with no tolerance: the filter works on decoded pixels and no lossy coding
    // follows it. It leaves channel 1 alone, which is why the frame number can still be read.
    EXPECT_EQ(meanOf(shown_.back().image, 0), 255);
    EXPECT_EQ(frameIndexOf(shown_.back().image), 15);
}

TEST_F(PlayerTest, ReplacingTheItemPlaysTheNewOneFromItsStart) {
    auto p = player(PlayerItem::make(countingClip()));
    p->play();
    playFor(*p, 0.5);
    test::ClipSpec blue;
    blue.colour = {20, 20, 220};
    p->replaceCurrentItem(PlayerItem::make(clip("blue.mp4", blue)));
    // The position goes back to zero within the call, before any task has run.
    EXPECT_EQ(p->currentTime(), MediaTime::zero());
    shown_.clear();
    step(*p);
    ASSERT_FALSE(shown_.empty());
    // The list was cleared after the replacement, so a late frame of the old item, from around 0.5
    // s, would be caught here.
    EXPECT_EQ(shown_.front().time, MediaTime::zero());
    EXPECT_NEAR(meanOf(shown_.back().image, 2), 220, 10);
    EXPECT_EQ(p->timeControlStatus(), TimeControlStatus::Playing);
}

TEST_F(PlayerTest, BrokenOrMissingFilesFailWithAnError) {
    test::ClipSpec recipe;
    ASSERT_TRUE(test::writeClip(dir_ / "whole.mp4", recipe));
    const auto size = std::filesystem::file_size(dir_ / "whole.mp4");
    std::filesystem::copy_file(dir_ / "whole.mp4", dir_ / "truncated.mp4");
    std::filesystem::resize_file(dir_ / "truncated.mp4", size / 2);
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // a player opens the file. The next line creates an empty file the same way.
    std::ofstream(dir_ / "garbage.mp4") << std::string(4096, 'x');
    std::ofstream(dir_ / "empty.mp4");
    for (const char* name : {"missing.mp4", "garbage.mp4", "empty.mp4", "truncated.mp4"}) {
        SCOPED_TRACE(name);
        auto p = player(PlayerItem::make(dir_ / name));
        std::optional<Error> heard;
        p->addFailureObserver([&](const Error& e) { heard = e; });
        std::optional<bool> seek;
        p->seek(MediaTime(1, 2), [&](bool f) { seek = f; });
        p->play();
        // The clock is moved directly because fill() waits for a full buffer, which a player that
        // cannot open its file may never have.
        queue_->advance(1.0);
        EXPECT_EQ(p->status(), PlayerStatus::Failed);
        ASSERT_TRUE(heard);
        EXPECT_EQ(heard->domain, "Media");
        // A seek asked for before the failure was known still gets its answer, false, and is not
        // left hanging.
        EXPECT_EQ(seek, false);
        EXPECT_EQ(p->currentTime(), MediaTime::zero());
        EXPECT_EQ(p->timeControlStatus(), TimeControlStatus::Paused);
    }
    EXPECT_TRUE(shown_.empty());
}

// ---- Sound ----

class PlayerSoundTest : public PlayerTest {
protected:
    std::filesystem::path toneClip() {
        test::ClipSpec recipe;
        recipe.audio = true;
        recipe.toneHz = 441;
        auto path = dir_ / "tone.mp4";
        EXPECT_TRUE(test::writeClip(path, recipe));
        return path;
    }

    // What a reader of the file gives from `seconds` on, in the mix format.
    std::vector<float> decoded(const std::filesystem::path& path, double seconds, size_t frames) {
        auto reader = AudioTrackReader::open(path, 1);
        EXPECT_TRUE(reader);
        EXPECT_TRUE((*reader)->seek(MediaTime::fromSeconds(seconds, 600)));
        std::vector<float> out;
        EXPECT_TRUE((*reader)->read(frames, out));
        return out;
    }

    // One step of a device playing in real time next to the virtual clock.
    void playStep(Player& p, test::FakeAudioOutput& out, double seconds = kFrame) {
        fill(p);
        // The device pulls before the clock moves, so the player finds the sound already played
        // when its tasks run. At 48000 a step is 1600 frames; at 32000 it is 1066.7, rounded to
        // 1067.
        out.play(size_t(std::lround(seconds * out.sampleRate())));
        queue_->advance(seconds);
    }
};

TEST_F(PlayerSoundTest, SoundIsPulledInStepWithThePictures) {
    const auto path = toneClip();
    auto p = player(PlayerItem::make(path));
    auto out = std::make_shared<test::FakeAudioOutput>();
    p->setAudioOutput(out);
    int ends = 0;
    p->addDidPlayToEndObserver([&] { ++ends; });
    p->play();
    fill(*p);
    ASSERT_TRUE(p->isPlayingSound());
    for (int i = 0; i < 15; ++i) {
        playStep(*p, *out);
        // The clock is the sound played, and the picture shown is the one for that time.
        EXPECT_EQ(p->currentTime(), MediaTime(out->playedFrames(), 48000));
        EXPECT_LE(shown_.back().time, p->currentTime());
        // Together with the line before, this says that the frame's time is not in the future and
        // that its thirtieth of a second has not run out.
        EXPECT_GT(shown_.back().time + MediaTime(1, 30), p->currentTime());
    }
    // 15 steps of 1600 frames make 24000. The samples are equal to the last bit, so at the mix
    // format nothing is resampled, scaled, repeated or left out.
    EXPECT_EQ(out->samples, decoded(path, 0, 24000));

    // Paused, the device is told to stop pulling and the clock stands.
    p->pause();
    EXPECT_TRUE(out->isPaused());
    // Frames asked for during the pause do not count as played, so the clock, which is taken from
    // that count, stays where it is.
    EXPECT_EQ(out->play(1600), 0u);
    p->play();
    // 15 more steps reach the end; the limit of 20 keeps a player that does not report it from
    // looping for ever.
    for (int i = 0; i < 20 && ends == 0; ++i)
        playStep(*p, *out);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(out->playedFrames(), 48000);
    EXPECT_EQ(p->currentTime(), MediaTime(1, 1));
    EXPECT_FALSE(out->isStarted());
}

TEST_F(PlayerSoundTest, SeekingRestartsTheSoundAtTheTarget) {
    const auto path = toneClip();
    auto p = player(PlayerItem::make(path));
    auto out = std::make_shared<test::FakeAudioOutput>();
    p->setAudioOutput(out);
    ASSERT_TRUE(seekAndWait(*p, 0.5));
    p->play();
    playStep(*p, *out, 0.1);
    // 0.1 s is 4800 frames, and they match the file from 0.5 s on, so nothing queued for the start
    // of the movie reaches the device.
    EXPECT_EQ(out->samples, decoded(path, 0.5, 4800));
    EXPECT_EQ(p->currentTime(), MediaTime(6, 10));
}

TEST_F(PlayerSoundTest, SoundWithoutPicturesPlaysToItsEnd) {
    auto asset = Asset::open(toneClip());
    ASSERT_TRUE(asset);
    Composition composition;
    const int track = composition.addTrack(MediaType::Audio);
    ASSERT_TRUE(composition.insertTimeRange(track, {MediaTime::zero(), MediaTime(1, 2)}, *asset,
                                            (*asset)->firstTrack(MediaType::Audio)->trackID,
                                            MediaTime::zero()));
    auto p = player(PlayerItem::make(composition));
    auto out = std::make_shared<test::FakeAudioOutput>();
    p->setAudioOutput(out);
    int ends = 0;
    p->addDidPlayToEndObserver([&] { ++ends; });
    // There is no picture for this seek to wait for, and it must finish all the same.
    ASSERT_TRUE(seekAndWait(*p, 0.1));
    p->play();
    for (int i = 0; i < 20 && ends == 0; ++i)
        playStep(*p, *out);
    EXPECT_EQ(ends, 1);
    // From 0.1 s to the end at 0.5 s are 0.4 s, at 48000 a second 19200 frames.
    EXPECT_EQ(out->playedFrames(), 19200);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(PlayerSoundTest, OutputsOfOtherRatesAndLayoutsGetTheWholeSound) {
    struct Case {
        int rate, channels;
    } cases[] = {{44100, 1}, {32000, 2}, {48000, 6}};
    const auto path = toneClip();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        auto p = player(PlayerItem::make(path));
        auto out = std::make_shared<test::FakeAudioOutput>(c.rate, c.channels);
        p->setAudioOutput(out);
        int ends = 0;
        p->addDidPlayToEndObserver([&] { ++ends; });
        p->play();
        for (int i = 0; i < 40 && ends == 0; ++i)
            playStep(*p, *out);
        EXPECT_EQ(ends, 1);
        // A frame holds one sample per channel, so a second of sound is `rate` frames whatever the
        // layout. At 32000 thirty steps ask for 32010 frames; the last pull gets fewer, and the
        // count still ends on the exact second.
        EXPECT_EQ(out->playedFrames(), c.rate);
        // The tone (amplitude 0.3) comes through at its level.
        double energy = 0;
        // Takes the first channel alone, from a quarter to half a second. A sine of amplitude 0.3
        // has a root mean square of 0.3 / 1.414 = 0.212, which wrong scaling or gaps would change.
        for (size_t i = size_t(c.rate / 4) * size_t(c.channels);
             i < size_t(c.rate / 2) * size_t(c.channels); i += size_t(c.channels))
            energy += out->samples[i] * out->samples[i];
        EXPECT_NEAR(std::sqrt(energy / (c.rate / 4)), 0.3 / std::sqrt(2.0), 0.03);
    }
}

TEST_F(PlayerSoundTest, WithoutADeviceThePlayerPlaysSilentlyOnTheMainQueueClock) {
    ConsoleCapture console;
    auto p = player(PlayerItem::make(toneClip()));
    auto out = std::make_shared<test::FakeAudioOutput>(48000, 2, false);
    p->setAudioOutput(out);
    p->play();
    playFor(*p, 0.5);
    EXPECT_FALSE(p->isPlayingSound());
    // With start() refused, the position follows the main queue's clock, although no sample was
    // ever pulled.
    EXPECT_NEAR(p->currentTime().seconds(), 0.5, 1e-6);
    EXPECT_GE(shown_.size(), 15u);
    p->pause();
    p->play();
    step(*p);
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"No audio output device; playing without sound"});
    // Playing again after the pause neither tries the device a second time nor repeats the
    // message.
    EXPECT_EQ(out->starts, 1);
}

TEST_F(PlayerSoundTest, ADeviceThatStopsTakingSoundIsLeftAfterASecond) {
    ConsoleCapture console;
    auto p = player(PlayerItem::make(toneClip()));
    auto out = std::make_shared<test::FakeAudioOutput>();
    p->setAudioOutput(out);
    p->play();
    for (int i = 0; i < 3; ++i)
        playStep(*p, *out);
    ASSERT_TRUE(p->isPlayingSound());
    const MediaTime stoppedAt = p->currentTime();
    // The device takes nothing more; the pictures stand for a second, then go on silently.
    playFor(*p, 0.9);
    // playFor() moves the clock without pulling sound. For 0.9 s the player still waits for the
    // device, so a short hiccup does not cost the sound.
    EXPECT_EQ(p->currentTime(), stoppedAt);
    playFor(*p, 0.5);
    EXPECT_FALSE(p->isPlayingSound());
    EXPECT_FALSE(out->isStarted());
    // 1.4 s have passed since the last pull. About one of them was spent waiting, so roughly 0.4 s
    // were played silently, and 0.2 s is a careful lower bound.
    EXPECT_GT(p->currentTime(), stoppedAt + MediaTime(1, 5));
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"No audio output device; playing without sound"});
}

TEST_F(PlayerSoundTest, LatePicturesAreDroppedNotPiledUp) {
    auto p = player(PlayerItem::make(toneClip()));
    auto out = std::make_shared<test::FakeAudioOutput>();
    p->setAudioOutput(out);
    p->play();
    fill(*p);
    // The sound runs 0.2 s ahead of the main thread in one go (a stalled main thread).
    out->play(9600);
    queue_->advance(0.01);
    // The newest frame in hand shows; the ones before it never do.
    EXPECT_GE(shown_.back().time, MediaTime(4, 30));
    // 9600 frames are 0.2 s, the time of frame 6. How many pictures were ready decides which one
    // shows, so any from frame 4 to frame 6 is accepted.
    EXPECT_LE(shown_.back().time, MediaTime(1, 5));
    for (const auto& s : shown_)
        EXPECT_TRUE(s.time == MediaTime::zero() || s.time >= MediaTime(4, 30)) << s.time.toString();
    // Frames 1, 2 and 3 at least were due and passed over, and each counts as dropped.
    EXPECT_GE(p->droppedFrameCount(), 3);
    for (int i = 0; i < 5; ++i)
        playStep(*p, *out);
    // Strictly rising times mean that after the jump no frame is shown twice and none of the late
    // ones turns up afterwards.
    for (size_t i = 1; i < shown_.size(); ++i)
        EXPECT_LT(shown_[i - 1].time, shown_[i].time);
    EXPECT_LE(shown_.back().time, p->currentTime());
    EXPECT_GT(shown_.back().time + MediaTime(1, 30), p->currentTime());
}

} // namespace
} // namespace duet
