/*
 * Mixes in whole samples: the constructor turns each audio segment's place into a sample range,
 * and mix() adds whichever ranges overlap the next stretch. Readers stay open between calls and
 * read on from where they stopped, so position_ must only move forward without gaps.
 */
#include "platform/media/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace duet {
namespace {

int64_t toSamples(const MediaTime& t) {
    return std::llround(t.seconds() * kMixSampleRate);
}

} // namespace

AudioMixer::AudioMixer(const Composition& composition, const MediaTime& from)
    : position_(toSamples(from)) {
    for (const CompositionTrack* track : composition.tracksWithMediaType(MediaType::Audio))
        for (const auto& s : track->segments)
            segments_.push_back(
                {s, toSamples(s.start), toSamples(s.sourceRange.duration), nullptr});
}

AudioMixer::~AudioMixer() = default;

Status AudioMixer::mix(size_t frames, std::vector<float>& out) {
    out.assign(frames * kMixChannels, 0.0f);
    int64_t end = position_ + int64_t(frames);
    for (auto& segment : segments_) {
        int64_t from = std::max(position_, segment.start);
        int64_t to = std::min(end, segment.start + segment.length);
        if (from >= to) continue;
        Status s = addSegment(segment, from, size_t(to - from), out);
        if (!s) return s;
        // A finished segment's file is closed at once.
        if (to == segment.start + segment.length) segment.reader.reset();
    }
    // Clipping waits until all segments are summed, since a later one may bring a peak back into
    // range.
    for (float& v : out)
        v = std::clamp(v, -1.0f, 1.0f);
    position_ = end;
    return success();
}

Status AudioMixer::addSegment(Segment& segment, int64_t from, size_t frames,
                              std::vector<float>& out) {
    if (!segment.reader) {
        auto reader =
            AudioTrackReader::open(segment.source.asset->path(), segment.source.sourceTrackID);
        if (!reader) return reader.error();
        segment.reader = std::move(reader.value());
        // Starting at sample 72000 in a segment that begins at 48000 seeks half a second into its
        // source range.
        MediaTime offset = MediaTime(from - segment.start, kMixSampleRate);
        Status s = segment.reader->seek(segment.source.sourceRange.start + offset);
        if (!s) return s;
    }
    scratch_.clear();
    Status s = segment.reader->read(frames, scratch_);
    if (!s) return s;
    float* target = out.data() + size_t(from - position_) * kMixChannels;
    // A reader that ends early adds fewer samples; the rest stays silent.
    for (size_t i = 0; i < scratch_.size(); ++i)
        target[i] += scratch_[i];
    return success();
}

} // namespace duet
