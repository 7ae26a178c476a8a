#pragma once

#include "platform/media/AudioOutput.h"
#include "platform/media/MediaError.h"

#include <vector>

namespace duet::test {

// A sound device the test plays by hand: play(n) pulls n frames from the player as a
// device would and keeps them, so the test decides when sound is played and can compare it.
class FakeAudioOutput : public AudioOutput {
public:
    FakeAudioOutput(int rate = 48000, int channels = 2, bool available = true)
        : rate_(rate), channels_(channels), available_(available) {}

    int sampleRate() const override { return rate_; }
    int channelCount() const override { return channels_; }
    Status start(Source source) override {
        ++starts;
        if (!available_) return mediaError(kMediaCannotOpen, "no sound device");
        source_ = std::move(source);
        paused_ = false;
        return success();
    }
    void setPaused(bool paused) override { paused_ = paused; }
    void stop() override { source_ = nullptr; }
    int64_t playedFrames() const override { return played_; }

    // Pulls up to `frames` frames, as the device would while it plays; nothing when stopped
    // or paused. Returns how many came.
    size_t play(size_t frames) {
        if (!source_ || paused_) return 0;
        std::vector<float> buffer(frames * size_t(channels_));
        size_t got = source_(buffer.data(), frames);
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + got * size_t(channels_));
        played_ += int64_t(got);
        return got;
    }
    bool isPaused() const { return paused_; }
    bool isStarted() const { return source_ != nullptr; }

    std::vector<float> samples; // everything played, interleaved
    int starts = 0;

private:
    int rate_, channels_;
    bool available_;
    Source source_;
    bool paused_ = false;
    int64_t played_ = 0;
};

} // namespace duet::test
