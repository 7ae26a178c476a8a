#include "platform/media/Player.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/media/AudioFeed.h"
#include "platform/media/FramePipeline.h"
#include "platform/media/MediaError.h"
#include "platform/media/TimeGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace duet {
namespace {

// How often the main queue looks at a clock it cannot predict (the sound's).
constexpr double kAudioPollSeconds = 0.01;
// How long the sound may stand still while playing before the player leaves it.
constexpr double kAudioStallSeconds = 1.0;

} // namespace

Player::Player(PlayerItemPtr item) : audio_(AudioOutput::makeDefault()) {
    replaceCurrentItem(std::move(item));
}

Player::~Player() {
    stopSound();
    stopPipelines();
}

// ---- Item and pipelines ----

void Player::replaceCurrentItem(PlayerItemPtr item) {
    stopClock();
    stopSound();
    stopPipelines();
    finishSeek(false);
    item_ = std::move(item);
    error_ = item_ ? item_->error() : std::nullopt;
    ended_ = false;
    currentFrame_.reset();
    renderedFrame_.reset();
    clock_.stand(MediaTime::zero());
    if (error_) {
        // Told on the main queue, so a screen that adds its observer right after hears it.
        mainQueue().async([alive = std::weak_ptr<bool>(alive_), this, error = *error_] {
            if (alive.lock() && error_) observers_.failed(error);
        });
        return;
    }
    if (item_) startPipelines(MediaTime::zero());
}

void Player::startPipelines(const MediaTime& from) {
    stopPipelines();
    startTime_ = from;
    lastFrameTime_.reset();
    starving_ = false;
    const uint64_t generation = ++pipelineGeneration_;
    auto changed = [alive = std::weak_ptr<bool>(alive_), this, generation] {
        mainQueue().async([alive, this, generation] {
            if (alive.lock()) onFramesChanged(generation);
        });
    };
    frames_ = std::make_unique<FramePipeline>(item_, from, pictureSize(), std::move(changed));
    awaitingFirstFrame_ = true;
}

void Player::setMaximumPictureSize(std::optional<Size> pixels) {
    const Size before = pictureSize();
    maximumPictureSize_ = pixels;
    // Pictures already drawn at the old size are dropped for new ones from the same place.
    if (frames_ && pictureSize() != before) seek(currentTime());
}

Size Player::pictureSize() const {
    if (!item_) return {};
    const Size full = item_->presentationSize();
    if (!maximumPictureSize_ || full.width <= 0 || full.height <= 0) return full;
    const double scale = std::min(
        {1.0, maximumPictureSize_->width / full.width, maximumPictureSize_->height / full.height});
    if (scale >= 1) return full;
    // 4:2:0 pictures need even sides, and a picture is never less than two pixels across.
    auto even = [](double side) { return std::max(2.0, 2 * std::floor(side / 2)); };
    return {even(full.width * scale), even(full.height * scale)};
}

void Player::stopPipelines() {
    ++pipelineGeneration_;
    frames_.reset();
}

void Player::onFramesChanged(uint64_t generation) {
    if (generation != pipelineGeneration_ || !frames_) return;
    if (auto error = frames_->error()) return fail(*error);
    if (awaitingFirstFrame_ && (frames_->front() || frames_->isFinished())) return showFirstFrame();
    if (starving_ && (frames_->front() || frames_->isFinished())) {
        starving_ = false;
        startClockIfReady();
    }
}

// The frame at the start or at a seek's target is shown as soon as it is ready, playing or
// not, and completes the seek.
void Player::showFirstFrame() {
    awaitingFirstFrame_ = false;
    if (auto frame = frames_->pop()) deliver(std::move(*frame));
    observers_.timeJumped(currentTime());
    finishSeek(true);
    startClockIfReady();
}

// ---- Rate and clock ----

void Player::setRate(double rate) {
    rate = std::isfinite(rate) ? std::max(0.0, rate) : 0.0;
    const bool restart = rate > 0 && ended_;
    if (rate == rate_ && !restart) return;
    stopClock();
    rate_ = rate;
    if (rate_ > 0 && item_ && !error_ && currentTime() >= duration()) {
        seek(MediaTime::zero());
        return;
    }
    observers_.timeJumped(currentTime());
    startClockIfReady();
}

void Player::startClockIfReady() {
    if (rate_ <= 0 || !item_ || error_ || awaitingFirstFrame_ || ended_ || clock_.isRunning())
        return;
    startClock();
}

void Player::startClock() {
    if (!(rate_ == 1 && startSound())) {
        // The sound's place no longer matches once the pictures run at another rate.
        stopSound();
        clock_.runOnMainQueue(rate_);
    }
    publishClock();
    scheduleTick();
}

// Sound follows the clock only at the normal rate; a device that cannot be had leaves the
// player silent on the main queue's clock, said once.
bool Player::startSound() {
    if (!audio_ || soundUnavailable_ || !item_->hasAudio()) return false;
    if (!sound_) {
        auto feed = std::make_shared<AudioFeed>(item_->composition(), currentTime(),
                                                audio_->sampleRate(), audio_->channelCount());
        Status started =
            audio_->start([feed](float* out, size_t frames) { return feed->read(out, frames); });
        if (!started) {
            giveUpSound();
            return false;
        }
        sound_ = std::move(feed);
    } else {
        audio_->setPaused(false);
    }
    clock_.runOnAudio(audio_);
    lastAudioProgress_ = {mainQueueNow(), 0};
    return true;
}

void Player::giveUpSound() {
    soundUnavailable_ = true;
    console().line("No audio output device; playing without sound");
}

// A device that stops taking sound (unplugged, taken by another program) would stop the
// clock for good; after a second without progress the player goes on without it.
bool Player::soundStalled() {
    const int64_t played = clock_.audioFramesPlayed();
    const double now = mainQueueNow();
    if (played != lastAudioProgress_.frames) {
        lastAudioProgress_ = {now, played};
        return false;
    }
    return now - lastAudioProgress_.at > kAudioStallSeconds;
}

void Player::stopClock() {
    ++tickGeneration_;
    if (clock_.isRunning()) clock_.stand(clock_.now());
    if (sound_) audio_->setPaused(true);
    publishClock();
}

void Player::stopSound() {
    if (!sound_) return;
    audio_->stop();
    sound_.reset();
}

void Player::setAudioOutput(std::shared_ptr<AudioOutput> output) {
    const bool running = clock_.isRunning();
    stopClock();
    stopSound();
    audio_ = std::move(output);
    soundUnavailable_ = false;
    if (running) startClock();
}

void Player::publishClock() {
    if (frames_)
        frames_->setClock(clock_.isRunning() ? clock_.now().seconds()
                                             : -std::numeric_limits<double>::infinity());
}

MediaTime Player::currentTime() const {
    if (!item_) return MediaTime::zero();
    return std::min(clock_.now(), duration());
}

MediaTime Player::duration() const {
    return item_ && !error_ ? item_->duration() : MediaTime::zero();
}

PlayerStatus Player::status() const {
    if (error_) return PlayerStatus::Failed;
    return item_ ? PlayerStatus::ReadyToPlay : PlayerStatus::Unknown;
}

TimeControlStatus Player::timeControlStatus() const {
    if (rate_ <= 0 || !item_ || error_ || (ended_ && !clock_.isRunning()))
        return TimeControlStatus::Paused;
    return clock_.isRunning() ? TimeControlStatus::Playing
                              : TimeControlStatus::WaitingToPlayAtSpecifiedRate;
}

// ---- Seeking ----

void Player::seek(const MediaTime& to, std::function<void(bool)> completion) {
    finishSeek(false);
    if (!item_ || error_ || !to.isValid()) {
        if (completion) mainQueue().async([completion] { completion(false); });
        return;
    }
    stopClock();
    stopSound();
    const MediaTime target = std::clamp(to.isNumeric()            ? to
                                        : to.isPositiveInfinity() ? duration()
                                                                  : MediaTime::zero(),
                                        MediaTime::zero(), duration());
    clock_.stand(target);
    ended_ = false;
    seekCompletion_ = std::move(completion);
    startPipelines(target);
}

void Player::finishSeek(bool finished) {
    if (!seekCompletion_) return;
    auto completion = std::move(seekCompletion_);
    seekCompletion_ = nullptr;
    completion(finished);
}

// ---- Ticks: frames, observers and the end ----

void Player::scheduleTick() {
    const uint64_t generation = ++tickGeneration_;
    const MediaTime now = clock_.now();
    double delay = clock_.secondsUntil(nextEventAfter(now));
    if (clock_.followsAudio()) delay = std::min(delay, kAudioPollSeconds);
    mainQueue().after(delay, [alive = std::weak_ptr<bool>(alive_), this, generation] {
        if (alive.lock()) tick(generation);
    });
}

void Player::tick(uint64_t generation) {
    if (generation != tickGeneration_ || !clock_.isRunning()) return;
    if (clock_.followsAudio() && soundStalled()) {
        stopClock();
        stopSound();
        giveUpSound();
        startClock();
        return;
    }
    MediaTime now = clock_.now();
    const bool atEnd = now >= duration() || audioReachedEnd();
    if (atEnd) now = duration();
    publishClock(); // first, so the renderer stops drawing what is already too late
    showDueFrames(now);
    observers_.timePassed(now);
    if (atEnd) return reachEnd();
    if (isStarving(now)) {
        // The pictures are behind: the silent clock waits for them instead of running on.
        stopClock();
        clock_.stand(now);
        starving_ = true;
        return;
    }
    scheduleTick();
}

void Player::showDueFrames(const MediaTime& now) {
    std::optional<PlayerFrame> due;
    while (const PlayerFrame* front = frames_ ? frames_->front() : nullptr) {
        if (front->time > now) break;
        if (due) ++dropped_;
        due = frames_->pop();
    }
    if (due) deliver(std::move(*due));
}

void Player::deliver(PlayerFrame frame) {
    renderedFrame_ = frame.image;
    lastFrameTime_ = frame.time;
    show(std::move(frame.image), frame.time);
}

void Player::show(ImagePtr frame, const MediaTime& time) {
    if (shownHook_)
        if (ImagePtr changed = shownHook_(frame, time)) frame = std::move(changed);
    currentFrame_ = std::move(frame);
    if (sink_) sink_(currentFrame_, time);
}

void Player::setShownFrameHook(PlayerFrameHook hook) {
    shownHook_ = std::move(hook);
    if (renderedFrame_ && lastFrameTime_) show(renderedFrame_, *lastFrameTime_);
}

bool Player::audioReachedEnd() const {
    return clock_.followsAudio() && sound_ && clock_.audioFramesPlayed() >= sound_->totalFrames();
}

// Only the silent clock waits: sound cannot, so with sound late pictures are dropped.
bool Player::isStarving(const MediaTime& now) const {
    if (clock_.followsAudio() || !frames_ || frames_->front() || frames_->isFinished())
        return false;
    const MediaTime& step = item_->videoComposition().frameDuration;
    const MediaTime expected =
        lastFrameTime_ ? nextMultipleAfter(*lastFrameTime_, step) : startTime_;
    return expected <= now && expected < duration();
}

MediaTime Player::nextEventAfter(const MediaTime& now) const {
    MediaTime next = duration();
    if (const PlayerFrame* front = frames_ ? frames_->front() : nullptr)
        next = std::min(next, front->time);
    else if (lastFrameTime_ && frames_ && !frames_->isFinished())
        next = std::min(
            next, nextMultipleAfter(*lastFrameTime_, item_->videoComposition().frameDuration));
    if (auto periodic = observers_.nextPeriodicTime()) next = std::min(next, *periodic);
    return std::max(next, now);
}

// The end is told after the player has stopped there, so observers see it paused; a loop
// starts over afterwards unless an observer moved the player meanwhile.
void Player::reachEnd() {
    stopClock();
    stopSound();
    clock_.stand(duration());
    ended_ = true;
    if (actionAtItemEnd_ == PlayerActionAtItemEnd::Pause) rate_ = 0;
    observers_.playedToEnd();
    if (actionAtItemEnd_ == PlayerActionAtItemEnd::Loop && ended_ && rate_ > 0)
        seek(MediaTime::zero());
}

void Player::fail(const Error& error) {
    stopClock();
    stopSound();
    stopPipelines();
    error_ = error;
    rate_ = 0;
    finishSeek(false);
    observers_.failed(error);
}

// ---- Observers ----

Player::ObserverToken
Player::addPeriodicTimeObserver(const MediaTime& interval,
                                std::function<void(const MediaTime&)> callback) {
    ObserverToken token = observers_.addPeriodic(interval, currentTime(), std::move(callback));
    if (clock_.isRunning()) scheduleTick();
    return token;
}

Player::ObserverToken Player::addDidPlayToEndObserver(std::function<void()> callback) {
    return observers_.addEnd(std::move(callback));
}

Player::ObserverToken Player::addFailureObserver(std::function<void(const Error&)> callback) {
    return observers_.addFailure(std::move(callback));
}

bool Player::isPlaybackBufferFull() const {
    return !frames_ || frames_->isFull() || frames_->isFinished();
}

int64_t Player::droppedFrameCount() const {
    return dropped_ + (frames_ ? frames_->skippedFrames() : 0);
}

} // namespace duet
