#pragma once

#include "platform/base/Error.h"
#include "platform/base/MediaTime.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace duet {

// The sample rate and layout of every mix: interleaved stereo floats.
constexpr int kMixSampleRate = 48000;
constexpr int kMixChannels = 2;

// Decodes one audio stream of a file into the mix format, sample-exact from a start time.
class AudioTrackReader {
public:
    static Result<std::unique_ptr<AudioTrackReader>> open(const std::filesystem::path& path,
                                                          int trackID);
    ~AudioTrackReader();

    // The next read() starts with the sample at `time` (silence if the stream starts later).
    Status seek(const MediaTime& time);
    // Appends up to `frames` stereo frames to `out`; fewer only at the end of the stream.
    Status read(size_t frames, std::vector<float>& out);

private:
    struct State;
    explicit AudioTrackReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace duet
