#pragma once

#include "platform/base/MediaTime.h"
#include "platform/media/AudioOutput.h"

#include <memory>

namespace duet {

// Where in its item a player is. The clock either stands at a time or runs from an anchor:
// on the main queue's clock (the virtual clock in tests) at the player's rate, or on the
// frames an audio output has played, so that pictures follow the sound the person hears.
class PlayerClock {
public:
    MediaTime now() const;
    bool isRunning() const { return running_; }
    bool followsAudio() const { return running_ && audio_ != nullptr; }

    // Stops the clock at `at`.
    void stand(const MediaTime& at);
    // Runs on from the current time.
    void runOnMainQueue(double rate);
    void runOnAudio(std::shared_ptr<const AudioOutput> output);
    // Seconds on the main queue's clock until the running clock shows `t` (0 when past).
    double secondsUntil(const MediaTime& t) const;
    // Output frames played since the clock began following the output.
    int64_t audioFramesPlayed() const;

private:
    MediaTime anchor_ = MediaTime::zero();
    bool running_ = false;
    double rate_ = 0;
    double wallAnchor_ = 0;
    std::shared_ptr<const AudioOutput> audio_;
    int64_t playedAnchor_ = 0;
};

} // namespace duet
