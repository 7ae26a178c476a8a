#pragma once

#include "platform/base/Error.h"
#include "platform/media/AudioTrackReader.h"
#include "platform/media/Composition.h"

#include <memory>
#include <vector>

namespace duet {

// Sums every audio segment of a composition at its place in time into one stereo stream,
// piece by piece from time zero. Each segment's file is opened when the mix reaches it.
class AudioMixer {
public:
    // The mix starts at `from` (a player starting mid-way); the files open there.
    explicit AudioMixer(const Composition& composition, const MediaTime& from = MediaTime::zero());
    ~AudioMixer();

    bool hasAudio() const { return !segments_.empty(); }
    // The next `frames` stereo frames, silence where no segment plays, clipped to [-1, 1].
    Status mix(size_t frames, std::vector<float>& out);
    int64_t position() const { return position_; }

private:
    struct Segment {
        CompositionSegment source;
        int64_t start = 0, length = 0; // in mix samples
        std::unique_ptr<AudioTrackReader> reader;
    };
    Status addSegment(Segment& segment, int64_t from, size_t frames, std::vector<float>& out);

    std::vector<Segment> segments_;
    int64_t position_ = 0;
    std::vector<float> scratch_;
};

} // namespace duet
