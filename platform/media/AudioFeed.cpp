#include "platform/media/AudioFeed.h"

#include "platform/media/AudioMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace duet {
namespace {

// How far the mixer runs ahead of the output.
constexpr double kAheadSeconds = 0.25;
// How long a read waits for the mixer before it hands out what there is. The mixer is
// normally a quarter of a second ahead, so only a starved machine ever waits this long.
constexpr auto kReadPatience = std::chrono::seconds(1);
constexpr size_t kChunk = 1024; // mix frames per step

// Turns the mix (48 kHz stereo) into the output's rate and channels by linear
// interpolation, carrying the last frame over from one chunk to the next.
class MixConverter {
public:
    MixConverter(int rate, int channels)
        : step_(double(kMixSampleRate) / rate), channels_(channels) {}

    void convert(const std::vector<float>& mix, std::vector<float>& out) {
        out.clear();
        if (step_ == 1.0 && channels_ == kMixChannels) {
            out = mix;
            return;
        }
        source_.insert(source_.end(), mix.begin(), mix.end());
        const size_t frames = source_.size() / kMixChannels;
        if (frames < 2) return;
        for (; position_ + 1 < double(frames); position_ += step_) {
            const size_t i = size_t(position_);
            const float f = float(position_ - double(i));
            const float left = lerp(source_[2 * i], source_[2 * i + 2], f);
            const float right = lerp(source_[2 * i + 1], source_[2 * i + 3], f);
            emit(left, right, out);
        }
        // Keep the last frame: the next chunk interpolates from it.
        const size_t used = frames - 1;
        source_.erase(source_.begin(), source_.begin() + std::ptrdiff_t(used * kMixChannels));
        position_ -= double(used);
    }

private:
    static float lerp(float a, float b, float f) { return a + (b - a) * f; }
    void emit(float left, float right, std::vector<float>& out) const {
        if (channels_ == 1) {
            out.push_back(0.5f * (left + right));
            return;
        }
        out.push_back(left);
        out.push_back(right);
        out.insert(out.end(), size_t(channels_ - 2), 0.0f);
    }

    double step_;
    int channels_;
    double position_ = 0;
    std::vector<float> source_;
};

int64_t framesBetween(const MediaTime& from, const MediaTime& to, int rate) {
    return std::max<int64_t>(0, std::llround((to - from).seconds() * rate));
}

} // namespace

AudioFeed::AudioFeed(const Composition& composition, const MediaTime& from, int sampleRate,
                     int channels)
    : rate_(std::max(1, sampleRate)), channels_(std::max(1, channels)),
      total_(framesBetween(from, composition.duration(), rate_)),
      capacity_(size_t(kAheadSeconds * rate_) * size_t(channels_)),
      thread_([this, composition, from] { run(composition, from); }) {}

AudioFeed::~AudioFeed() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void AudioFeed::run(const Composition& composition, const MediaTime& from) {
    Status s = mixAll(composition, from);
    std::lock_guard lock(mutex_);
    if (!s) error_ = s.error();
    done_ = true;
    changed_.notify_all();
}

Status AudioFeed::mixAll(const Composition& composition, const MediaTime& from) {
    AudioMixer mixer(composition, from);
    MixConverter converter(rate_, channels_);
    const int64_t mixEnd = framesBetween(MediaTime::zero(), composition.duration(), kMixSampleRate);
    std::vector<float> mix, converted;
    int64_t given = 0;
    while (mixer.position() < mixEnd && given < total_) {
        size_t n = size_t(std::min<int64_t>(kChunk, mixEnd - mixer.position()));
        Status s = mixer.mix(n, mix);
        if (!s) return s;
        converter.convert(mix, converted);
        // Rounding in the conversion may overshoot the end by a frame; the end is exact.
        size_t keep = size_t(
            std::min<int64_t>(int64_t(converted.size() / size_t(channels_)), total_ - given));
        converted.resize(keep * size_t(channels_));
        given += int64_t(keep);
        if (!push(converted)) return success();
    }
    // A conversion that fell a frame short is made up with silence, so the end is exact.
    if (given < total_) push(std::vector<float>(size_t(total_ - given) * size_t(channels_), 0.0f));
    return success();
}

bool AudioFeed::push(const std::vector<float>& samples) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || ring_.size() < capacity_; });
    if (stopping_) return false;
    ring_.insert(ring_.end(), samples.begin(), samples.end());
    changed_.notify_all();
    return true;
}

size_t AudioFeed::read(float* out, size_t frames) {
    const size_t wanted = frames * size_t(channels_);
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kReadPatience, [&] { return done_ || ring_.size() >= wanted; });
    const size_t given = std::min(wanted, ring_.size()) / size_t(channels_) * size_t(channels_);
    std::copy_n(ring_.begin(), given, out);
    ring_.erase(ring_.begin(), ring_.begin() + std::ptrdiff_t(given));
    changed_.notify_all();
    return given / size_t(channels_);
}

std::optional<Error> AudioFeed::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

} // namespace duet
