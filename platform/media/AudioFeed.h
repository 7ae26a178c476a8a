#pragma once

#include "platform/base/Error.h"
#include "platform/media/Composition.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace duet {

// Mixes an item's sound from a starting time to its end on its own thread, a fraction of a
// second ahead of the output, in the output's rate and channel count. The output's thread
// reads it; a read waits briefly for the mixer rather than hand out a gap.
class AudioFeed {
public:
    AudioFeed(const Composition& composition, const MediaTime& from, int sampleRate, int channels);
    ~AudioFeed();
    AudioFeed(const AudioFeed&) = delete;
    AudioFeed& operator=(const AudioFeed&) = delete;

    // Up to `frames` frames into `out`; fewer only at the end (or when the mixer fails).
    size_t read(float* out, size_t frames);
    // How many frames the feed gives in all, from its starting time to the end.
    int64_t totalFrames() const { return total_; }
    std::optional<Error> error() const;

private:
    void run(const Composition& composition, const MediaTime& from);
    Status mixAll(const Composition& composition, const MediaTime& from);
    bool push(const std::vector<float>& samples);

    int rate_, channels_;
    int64_t total_;
    size_t capacity_; // floats
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<float> ring_;
    bool done_ = false, stopping_ = false;
    std::optional<Error> error_;
    std::thread thread_;
};

} // namespace duet
