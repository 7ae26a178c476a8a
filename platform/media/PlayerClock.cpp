#include "platform/media/PlayerClock.h"

#include "platform/base/MainQueue.h"

#include <algorithm>

namespace duet {
namespace {

// Fine enough for any frame rate, coarse enough to absorb the nanosecond rounding of the
// main queue's timers, so a tick due at a frame's time reads exactly that time.
constexpr int32_t kClockTimescale = 600000;

} // namespace

MediaTime PlayerClock::now() const {
    if (!running_) return anchor_;
    if (audio_) return anchor_ + MediaTime(audioFramesPlayed(), audio_->sampleRate());
    return anchor_ +
           MediaTime::fromSeconds(rate_ * (mainQueueNow() - wallAnchor_), kClockTimescale);
}

void PlayerClock::stand(const MediaTime& at) {
    anchor_ = at;
    running_ = false;
    audio_.reset();
}

void PlayerClock::runOnMainQueue(double rate) {
    anchor_ = now();
    audio_.reset();
    rate_ = rate;
    wallAnchor_ = mainQueueNow();
    running_ = true;
}

void PlayerClock::runOnAudio(std::shared_ptr<const AudioOutput> output) {
    anchor_ = now();
    audio_ = std::move(output);
    playedAnchor_ = audio_->playedFrames();
    rate_ = 1;
    running_ = true;
}

int64_t PlayerClock::audioFramesPlayed() const {
    return audio_ ? audio_->playedFrames() - playedAnchor_ : 0;
}

double PlayerClock::secondsUntil(const MediaTime& t) const {
    if (!running_ || rate_ <= 0) return 0;
    return std::max(0.0, (t - now()).seconds() / rate_);
}

} // namespace duet
