/*
 * Opens the movie anew on each call, asks a generator for one frame and wraps it as an image; a
 * failure to open or decode gives null.
 */
#include "video/ThumbnailFromVideo.h"

#include "platform/media/ImageGenerator.h"

namespace duet {

ImagePtr thumbnailFromVideo(const std::filesystem::path& video, const MediaTime& time) {
    auto asset = Asset::open(video);
    if (!asset) return nullptr;
    ImageGenerator generator(*asset);
    generator.appliesPreferredTrackTransform = true;
    // Zero tolerance on both sides rules out a nearby frame in place of the one asked for.
    generator.requestedTimeToleranceBefore = MediaTime::zero();
    generator.requestedTimeToleranceAfter = MediaTime::zero();
    auto frame = generator.copyImage(time);
    if (!frame) return nullptr;
    return Image::make(std::move(frame.value()));
}

} // namespace duet
