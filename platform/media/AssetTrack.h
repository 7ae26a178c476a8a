#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/MediaTimeRange.h"

namespace duet {

enum class MediaType { Video, Audio };

// One stream of a movie file as the composer sees it.
struct AssetTrack {
    int trackID = 0; // the stream's index in its file
    MediaType mediaType = MediaType::Video;
    // The stored frame size before rotation (zero for audio).
    Size naturalSize;
    // How stored frames are turned for display, read from the container's display matrix.
    AffineTransform preferredTransform;
    MediaTimeRange timeRange;
    // Frames per second as the container states it (zero for audio or when unknown).
    double nominalFrameRate = 0;
};

} // namespace duet
