#pragma once

#include "platform/base/Error.h"
#include "platform/base/Geometry.h"
#include "platform/base/MediaTime.h"
#include "platform/media/YuvFrame.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace duet {

// The container of an export: MPEG-4, QuickTime or the M4V flavour of MPEG-4.
enum class MovieFileType { MPEG4, QuickTime, M4V };

struct MovieSettings {
    int width = 0, height = 0; // even
    MediaTime frameDuration = MediaTime(1, 30);
    // H.264 through x264: the speed preset and the constant rate factor.
    std::string x264Preset = "medium";
    int crf = 18;
    bool hasAudio = true;
    int audioBitRate = 192000; // AAC stereo
    MovieFileType fileType = MovieFileType::MPEG4;
    bool fastStart = false; // the index at the front, for playback while downloading
    // Stored as the video track's display matrix; tests use it to make rotated clips.
    std::optional<AffineTransform> preferredTransform;
};

// Encodes frames and sound into a new movie file: H.264 4:2:0 and AAC stereo at the mix
// rate. Frames must come in order; sound may come in pieces of any length. Frames and sound
// may be written from two threads at the same time (one thread each).
class MovieWriter {
public:
    static Result<std::unique_ptr<MovieWriter>> create(const std::filesystem::path& path,
                                                       const MovieSettings& settings);
    ~MovieWriter();

    // The frame shown from frameIndex x frameDuration; scaled if its size differs.
    Status writeVideo(const YuvFrame& frame, int64_t frameIndex);
    Status writeAudio(const float* interleavedStereo, size_t frames);
    // Flushes the encoders and writes the index. The file is complete only after this.
    Status finish();

private:
    struct State;
    explicit MovieWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace duet
