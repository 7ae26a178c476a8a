#pragma once

#include "platform/base/Error.h"
#include "platform/base/MediaTime.h"
#include "platform/media/YuvFrame.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace duet {

struct TimedFrame {
    YuvFrame frame;
    MediaTime time; // presentation time in the source file
};

// Decodes one video stream of a file in presentation order, as 4:2:0 frames of the
// stream's natural size.
class VideoTrackReader {
public:
    static Result<std::unique_ptr<VideoTrackReader>> open(const std::filesystem::path& path,
                                                          int trackID);
    ~VideoTrackReader();

    // Goes to the key frame at or before `time`; the frames that follow start there.
    Status seek(const MediaTime& time);
    // The next frame, nothing at the end of the stream, or the decoder's error.
    Result<std::optional<TimedFrame>> next();

private:
    struct State;
    explicit VideoTrackReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace duet
