#pragma once

#include "platform/base/Error.h"
#include "platform/base/MediaTime.h"
#include "platform/graphics/Bitmap.h"
#include "platform/media/Asset.h"

namespace duet {

// Pictures of a movie's first video track at chosen times.
class ImageGenerator {
public:
    explicit ImageGenerator(AssetPtr asset) : asset_(std::move(asset)) {}

    // Turn frames upright with the track's preferred transform (portrait clips stand up).
    bool appliesPreferredTrackTransform = false;
    // How far from the requested time the frame may lie; zero on both sides asks for the
    // frame showing at exactly that time instead of the nearest key frame.
    MediaTime requestedTimeToleranceBefore = MediaTime::positiveInfinity();
    MediaTime requestedTimeToleranceAfter = MediaTime::positiveInfinity();

    // Opaque RGBA. Errors (domain "Media"): kMediaNoVideoTrack, kMediaInvalidArgument for a
    // time outside the movie, and the decoder's errors.
    Result<Bitmap> copyImage(const MediaTime& time) const;

private:
    AssetPtr asset_;
};

} // namespace duet
