#pragma once

#include "platform/base/Error.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace duet::resgen {

// Errors in the domain "AudioTrackGenerator".
enum AudioTrackGeneratorError : int {
    kAudioTrackEncoderMissing = 1, // this FFmpeg build has no MP3 encoder
    kAudioTrackEncodeFailed,       // the encoder or the file refused the samples
};

// The two sound tracks the app ships: "Smile", a short cheerful tune for clips without
// sound of their own, and "Blank Audio", a second of silence for pictures turned into
// movies. Both are synthesised here and written as MP3.
class AudioTrackGenerator {
public:
    static constexpr int kSampleRate = 44100;

    struct Track {
        std::string fileName;
        std::function<Status(const std::filesystem::path&)> write;
    };
    static std::vector<Track> tracks();

    // Mono samples in [-1, 1].
    static std::vector<float> smile();
    static std::vector<float> blank();

    static Status writeMP3(const std::vector<float>& samples, const std::filesystem::path& path);
};

} // namespace duet::resgen
