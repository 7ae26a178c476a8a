#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/PlayerClock.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerObservers.h"

#include <functional>
#include <memory>
#include <optional>

namespace duet {

class AudioFeed;
class FramePipeline;
struct PlayerFrame;

enum class PlayerActionAtItemEnd { Pause, None, Loop };
enum class PlayerStatus { Unknown, ReadyToPlay, Failed };
enum class TimeControlStatus { Paused, WaitingToPlayAtSpecifiedRate, Playing };

// Plays one item: pictures rendered on worker threads ahead of the clock and handed, on
// the main queue, to whoever draws them; sound mixed on a worker thread and pulled by an
// audio output, whose played position is then the clock. Without an output (or a device)
// the clock is the main queue's, so tests on the virtual clock see every frame at its time.
//
// A player lives on the main thread: every call and every callback happens there. A
// callback may pause, seek or replace the item, but must not destroy the player; post that
// to the main queue instead.
class Player {
public:
    using FrameSink = std::function<void(const ImagePtr& frame, const MediaTime& time)>;
    using ObserverToken = PlayerObservers::Token;

    explicit Player(PlayerItemPtr item = nullptr);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The new item starts at its beginning; a playing player goes on playing it.
    void replaceCurrentItem(PlayerItemPtr item);
    const PlayerItemPtr& currentItem() const { return item_; }

    // Playing at the end of the item starts again from the beginning.
    void play() { setRate(1); }
    void pause() { setRate(0); }
    double rate() const { return rate_; }
    // Sound plays at rate 1 only; other rates play the pictures silently.
    void setRate(double rate);
    TimeControlStatus timeControlStatus() const;
    PlayerStatus status() const;
    std::optional<Error> error() const { return error_; }

    // Goes to `to` (kept inside the item) and shows the frame there, paused or not. The
    // completion runs on the main queue: true once that frame is shown, false when another
    // seek or a new item came first or the item cannot play.
    void seek(const MediaTime& to, std::function<void(bool finished)> completion = {});
    MediaTime currentTime() const;
    MediaTime duration() const;

    PlayerActionAtItemEnd actionAtItemEnd() const { return actionAtItemEnd_; }
    void setActionAtItemEnd(PlayerActionAtItemEnd action) { actionAtItemEnd_ = action; }

    // Called every `interval` of item time while playing, and whenever time jumps.
    ObserverToken addPeriodicTimeObserver(const MediaTime& interval,
                                          std::function<void(const MediaTime&)> callback);
    // Called each time the item plays to its end, whatever the action at the end.
    ObserverToken addDidPlayToEndObserver(std::function<void()> callback);
    ObserverToken addFailureObserver(std::function<void(const Error&)> callback);
    void removeObserver(ObserverToken token) { observers_.remove(token); }

    // Receives each shown frame, upright, with its time.
    void setFrameSink(FrameSink sink) { sink_ = std::move(sink); }
    // The most pixels a shown frame needs (a view's size on screen): larger pictures are
    // scaled down, keeping their shape, on the render thread as they are drawn, so a 1080p
    // preview in a small view is neither drawn nor filtered nor scaled again at full size.
    // A change of picture size goes on from the frame showing. Nothing (the default) keeps
    // the item's size.
    void setMaximumPictureSize(std::optional<Size> pixels);
    // The size of the pictures the player hands out for the current item.
    Size pictureSize() const;
    // The frame showing now, if any.
    const ImagePtr& currentFrame() const { return currentFrame_; }
    // Applied on the main thread to each frame as it is shown, after the item's own video
    // composition and hook: a change shows on the frame on screen at once and on every frame
    // after, with no new item and no restart, which is how a look tried on a playing clip
    // appears on the next refresh. Nothing (the default) shows frames as rendered. The hook
    // must be quick: it runs once per frame on the main thread.
    void setShownFrameHook(PlayerFrameHook hook);
    // True when the renderer is as far ahead as it goes (or has rendered to the end): the
    // pictures of the next few frames are in hand.
    bool isPlaybackBufferFull() const;
    // Frames that were ready but whose turn passed before they could be shown, plus those
    // the renderer skipped for being late.
    int64_t droppedFrameCount() const;

    // Replaces the output the player was made with (AudioOutput::makeDefault()); nullptr
    // makes it silent.
    void setAudioOutput(std::shared_ptr<AudioOutput> output);
    // True while the clock follows the audio output.
    bool isPlayingSound() const { return clock_.followsAudio(); }

private:
    void startPipelines(const MediaTime& from);
    void stopPipelines();
    void onFramesChanged(uint64_t generation);
    void showFirstFrame();
    void startClockIfReady();
    void startClock();
    bool startSound();
    void giveUpSound();
    bool soundStalled();
    void stopClock();
    void stopSound();
    void scheduleTick();
    void tick(uint64_t generation);
    void showDueFrames(const MediaTime& now);
    void deliver(PlayerFrame frame);
    void show(ImagePtr frame, const MediaTime& time);
    bool audioReachedEnd() const;
    bool isStarving(const MediaTime& now) const;
    MediaTime nextEventAfter(const MediaTime& now) const;
    void reachEnd();
    void fail(const Error& error);
    void finishSeek(bool finished);
    void publishClock();

    PlayerItemPtr item_;
    std::optional<Size> maximumPictureSize_;
    double rate_ = 0;
    PlayerActionAtItemEnd actionAtItemEnd_ = PlayerActionAtItemEnd::Pause;
    std::optional<Error> error_;
    PlayerClock clock_;
    PlayerObservers observers_;
    FrameSink sink_;
    PlayerFrameHook shownHook_;
    ImagePtr renderedFrame_; // the current frame before shownHook_
    ImagePtr currentFrame_;
    std::optional<MediaTime> lastFrameTime_;
    MediaTime startTime_ = MediaTime::zero(); // where the pipelines began
    std::unique_ptr<FramePipeline> frames_;
    std::shared_ptr<AudioFeed> sound_;
    std::shared_ptr<AudioOutput> audio_;
    bool soundUnavailable_ = false;
    struct AudioProgress {
        double at = 0; // on the main queue's clock
        int64_t frames = 0;
    } lastAudioProgress_;
    bool awaitingFirstFrame_ = false, starving_ = false, ended_ = false;
    std::function<void(bool)> seekCompletion_;
    uint64_t pipelineGeneration_ = 0, tickGeneration_ = 0;
    int64_t dropped_ = 0;
    // Tasks posted to the main queue check it before touching a player that may be gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace duet
