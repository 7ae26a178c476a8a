/*
 * Drives a player view with a small counting clip on a virtual clock and compares its pixels,
 * labels and buttons with the player's state. The fixture writes the clip, gives it to a silent
 * player and puts that player in the view. Tests then alternate between letting queued work finish
 * and advancing the clock, so the frame on show depends on clock steps and not on the machine's
 * speed. The later tests use other players, interface files or the sound library.
 */
#include "ClipFactory.h"
#include "TempDir.h"
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/QtAudioOutput.h"
#include "platform/ui/QtAudioOutputModule.h"
#include "platform/ui/Slider.h"

#include <QTest>
#include <chrono>

namespace duet::test {
namespace {

class PlayerViewTest : public UiTest {
protected:
    PlayerViewTest() {
        ClipSpec recipe;
        recipe.width = 32, recipe.height = 32, recipe.seconds = 3;
        // EXPECT is used because an ASSERT returns from its function, which a constructor does not
        // allow.
        EXPECT_TRUE(writeCountingClip(dir_ / "counting.mp4", recipe));
        player_ = std::make_shared<Player>(PlayerItem::make(dir_ / "counting.mp4"));
        // Without an output the player makes no sound, so these tests need no device.
        player_->setAudioOutput(nullptr);
        view_.resize(200, 100);
        view_.setPlayer(player_);
    }

    // Lets the player's workers catch up, then moves the virtual clock on by one frame.
    void fill() {
        // Tasks run first and the buffer is checked after them, since a finished task may be what
        // filled it. The 20 seconds are real time and apply to each wait. A timeout fails the test
        // but returns from this helper alone, so the caller goes on.
        for (;;) {
            queue_->runPending();
            if (player_->isPlaybackBufferFull()) break;
            ASSERT_TRUE(queue_->waitForTask(std::chrono::seconds(20)));
        }
        queue_->runPending();
    }
    void playFor(double seconds) {
        // The clock moves after the buffer is full, so no step outruns decoding. The 1e-9 absorbs
        // rounding in the sum: 1.5 s takes 45 steps, even if 45 additions of 1/30 come out a hair
        // below 1.5.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) {
            fill();
            queue_->advance(1.0 / 30);
        }
    }

    QColor pixel(int x, int y) { return view_.grab().toImage().pixelColor(x, y); }

    // Members are destroyed in reverse order, so the view goes before its player and the player
    // before the directory object.
    TempDir dir_;
    std::shared_ptr<Player> player_;
    PlayerView view_;
};

TEST_F(PlayerViewTest, ShowsTheFrameAspectFitOrFill) {
    // With the controls off, the sampled pixels hold nothing but picture or background.
    view_.setShowsPlaybackControls(false);
    fill();
    ASSERT_TRUE(view_.shownFrame());
    EXPECT_EQ(view_.shownFrame(), player_->currentFrame());
    // A square frame in a 2:1 view: pictured in the middle, black bars beside it.
    EXPECT_NEAR(pixel(100, 50).green(), countingGrey(0), 4);
    // Fitted into 200 x 100, the square picture is 100 wide and spans x from 50 to 150, so x = 10
    // is in the left bar.
    EXPECT_EQ(pixel(10, 50), QColor(Qt::black));
    // A clear background shows what lies under the view beside the picture.
    QWidget under;
    under.resize(200, 100);
    under.setAutoFillBackground(true);
    under.setPalette(QPalette(Qt::white));
    view_.setParent(&under);
    view_.setBackgroundColor(Qt::transparent);
    EXPECT_EQ(under.grab().toImage().pixelColor(10, 50), QColor(Qt::white));
    EXPECT_NEAR(under.grab().toImage().pixelColor(100, 50).green(), countingGrey(0), 4);
    // The view is a member of the fixture, so it has to leave this parent before the local widget
    // is destroyed and deletes its children.
    view_.setParent(nullptr);
    view_.setContentMode(ContentMode::AspectFill);
    EXPECT_EQ(view_.contentMode(), ContentMode::AspectFill);
    // Filling scales the square to 200 x 200 and crops it, so x = 10 now lies inside the picture.
    EXPECT_NEAR(pixel(10, 50).green(), countingGrey(0), 4);
}

TEST_F(PlayerViewTest, ControlsPlayPauseScrubAndTellTheTime) {
    // isVisible() is true for a child once its window is shown, so the button check needs this.
    view_.show();
    EXPECT_TRUE(view_.playPauseButton()->isVisible());
    EXPECT_EQ(view_.playPauseButton()->accessibleName(), "Play");
    EXPECT_EQ(view_.scrubber()->accessibleName(), "Playback position");
    EXPECT_EQ(view_.remainingLabel()->text(), "-0:03");

    QTest::mouseClick(view_.playPauseButton(), Qt::LeftButton);
    EXPECT_EQ(player_->rate(), 1);
    EXPECT_EQ(view_.playPauseButton()->accessibleName(), "Pause");
    playFor(1.5);
    // Both labels round to the nearest second. At 1.5 s of 3 s each half rounds up, so they add up
    // to four seconds.
    EXPECT_EQ(view_.elapsedLabel()->text(), "0:02");
    EXPECT_EQ(view_.remainingLabel()->text(), "-0:02");
    EXPECT_EQ(view_.elapsedLabel()->accessibleName(), "Elapsed 0:02");
    EXPECT_NEAR(view_.scrubber()->value(), player_->currentTime().seconds(), 0.11);

    QTest::mouseClick(view_.playPauseButton(), Qt::LeftButton);
    EXPECT_EQ(player_->rate(), 0);
    EXPECT_EQ(view_.playPauseButton()->accessibleName(), "Play");

    // Moving the thumb seeks; the frame at the last place it moved to shows.
    for (int steps : {2000, 3000, 5000}) // of 10,000 over the 3 s
        static_cast<QSlider*>(view_.scrubber())->setValue(steps);
    // A seek is finished when the time is within a millisecond of the target and the buffer is
    // full again; either alone could leave an old frame in view.
    while (std::abs(player_->currentTime().seconds() - 1.5) > 1e-3 ||
           !player_->isPlaybackBufferFull()) {
        ASSERT_TRUE(queue_->waitForTask(std::chrono::seconds(20)));
        queue_->runPending();
    }
    fill();
    EXPECT_EQ(view_.shownFrame(), player_->currentFrame());
    // At 30 frames a second, 1.5 s is frame 45.
    EXPECT_NEAR(pixel(100, 30).green(), countingGrey(45), 4);
}

TEST_F(PlayerViewTest, ReportsTheEndOfTheMovie) {
    int ends = 0;
    view_.setOnPlayedToEnd([&] { ++ends; });
    player_->play();
    // Half a second longer than the clip, so a repeated end report would show up in the count.
    playFor(3.5);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(view_.playPauseButton()->accessibleName(), "Play");
    EXPECT_EQ(view_.remainingLabel()->text(), "-0:00");
    // Play again after the end starts from the beginning.
    QTest::mouseClick(view_.playPauseButton(), Qt::LeftButton);
    // fill() runs the restart without advancing the clock, so the time can be compared with zero
    // exactly.
    fill();
    EXPECT_EQ(player_->currentTime(), MediaTime::zero());
}

TEST_F(PlayerViewTest, AFailedItemLeavesTheControlsDisabled) {
    auto broken = std::make_shared<Player>(PlayerItem::make(dir_ / "missing.mp4"));
    view_.setPlayer(broken);
    // A plain run of the queue is used because fill() waits for a full playback buffer.
    queue_->runPending();
    EXPECT_FALSE(view_.playPauseButton()->isEnabled());
    EXPECT_FALSE(view_.shownFrame());
}

TEST_F(PlayerViewTest, InterfaceFilesCanHoldOne) {
    std::unique_ptr<QWidget> root(
        InterfaceFile::loadFromData(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Sample</class>
 <widget class="QWidget" name="view">
  <widget class="PlayerView" name="playerView"/>
 </widget></ui>)",
                                    "Sample"));
    auto* view = root->findChild<PlayerView*>("playerView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->accessibleDescription(), "playerView");
}

TEST_F(PlayerViewTest, TimeTexts) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {59.4, "0:59"}, {61, "1:01"}, {3725, "1:02:05"}, {-3, "0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerView::timeText(c.seconds), c.text) << c.seconds;
}

// The program opens the sound library from beside itself when the first player asks for
// sound; the output it makes is the same Qt output.
TEST_F(PlayerViewTest, SoundLibraryIsFoundBesideTheProgramAndMakesAnOutput) {
    EXPECT_TRUE(std::filesystem::exists(QtAudioOutputModule::location()))
        << QtAudioOutputModule::location();
    // maker() gives a function, and the second pair of brackets calls it to make the output.
    auto output = QtAudioOutputModule::maker()();
    ASSERT_NE(output, nullptr);
    EXPECT_NE(dynamic_cast<QtAudioOutput*>(output.get()), nullptr);
    EXPECT_GT(output->sampleRate(), 0);
}

// Sound needs a device; where there is none (a build machine) the player says so once and
// plays on silently.
TEST_F(PlayerViewTest, QtSoundOutputStartsOrReportsThatThereIsNoDevice) {
    auto output = std::make_shared<QtAudioOutput>();
    EXPECT_GT(output->sampleRate(), 0);
    EXPECT_GT(output->channelCount(), 0);
    ClipSpec recipe;
    recipe.audio = true;
    ASSERT_TRUE(writeClip(dir_ / "tone.mp4", recipe));
    auto sounding = std::make_shared<Player>(PlayerItem::make(dir_ / "tone.mp4"));
    sounding->setAudioOutput(output);
    sounding->play();
    while (!sounding->isPlaybackBufferFull())
        ASSERT_TRUE(queue_->waitForTask(std::chrono::seconds(20)));
    queue_->runPending();
    // Either branch is a pass, so the test holds on machines with and without a device.
    if (QtAudioOutput::hasDevice()) {
        EXPECT_TRUE(sounding->isPlayingSound());
    } else {
        EXPECT_FALSE(sounding->isPlayingSound());
        EXPECT_TRUE(consoleHas("No audio output device; playing without sound"));
        EXPECT_EQ(sounding->timeControlStatus(), TimeControlStatus::Playing);
    }
    sounding->pause();
}

} // namespace
} // namespace duet::test
