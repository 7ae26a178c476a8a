#pragma once

#include "platform/base/Error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace duet {

// Where a player's sound goes: a sound device, or a stand-in in tests. The output pulls
// interleaved float samples at its own rate and channel count from the player, and says how
// much it has played, which is the clock the player's pictures follow.
class AudioOutput {
public:
    // Fills `out` with up to `frames` frames (frames x channels floats) and returns how many
    // it wrote; fewer once the sound has ended. Called on the output's own thread.
    using Source = std::function<size_t(float* out, size_t frames)>;

    virtual ~AudioOutput() = default;

    virtual int sampleRate() const = 0;
    virtual int channelCount() const = 0;
    // Starts pulling from `source`. Fails when there is no device to play on.
    virtual Status start(Source source) = 0;
    // A paused output keeps its place and pulls nothing.
    virtual void setPaused(bool paused) = 0;
    // After it returns the source is not called again.
    virtual void stop() = 0;
    // Frames played so far over the output's whole life; it never goes back.
    virtual int64_t playedFrames() const = 0;

    // The output new players get; the app installs one for its sound device. Without a
    // maker (the command-line tool, tests) players are silent.
    static void setDefaultMaker(std::function<std::shared_ptr<AudioOutput>()> maker);
    static std::shared_ptr<AudioOutput> makeDefault();
};

} // namespace duet
