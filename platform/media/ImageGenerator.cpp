/*
 * Extracts one still from a movie: it seeks a fresh reader near the wanted time, decodes forward
 * until the right frame is known, and turns that frame upright if asked. Each call opens its own
 * reader, so calls share no decoding position.
 */
#include "platform/media/ImageGenerator.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/media/Compositor.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/VideoTrackReader.h"

namespace duet {
namespace {

// Infinity is tested first and accepts any distance on that side. With 0.1 s before and zero
// after, a wanted time of 2.0 accepts a frame at 1.95 but not one at 2.01.
bool withinTolerance(const MediaTime& frame, const MediaTime& wanted, const MediaTime& before,
                     const MediaTime& after) {
    if (frame < wanted) return before.isPositiveInfinity() || wanted - frame <= before;
    return after.isPositiveInfinity() || frame - wanted <= after;
}

} // namespace

Result<Bitmap> ImageGenerator::copyImage(const MediaTime& time) const {
    if (!asset_) return mediaError(kMediaInvalidArgument, "no movie");
    auto track = asset_->firstTrack(MediaType::Video);
    if (!track) return mediaError(kMediaNoVideoTrack, "the movie has no video track");
    if (!time.isNumeric() || time < MediaTime::zero() || time > asset_->duration())
        return mediaError(kMediaInvalidArgument, "the time lies outside the movie");
    auto reader = VideoTrackReader::open(asset_->path(), track->trackID);
    if (!reader) return reader.error();
    Status s = (*reader)->seek(time);
    if (!s) return s.error();

    // The frame showing at `time` is the last one that starts at or before it.
    std::optional<TimedFrame> chosen;
    while (true) {
        auto next = (*reader)->next();
        if (!next) return next.error();
        if (!*next) break;
        bool acceptable = withinTolerance((*next)->time, time, requestedTimeToleranceBefore,
                                          requestedTimeToleranceAfter);
        // Only a frame past the wanted time proves that the previous one was showing. Wanting 1.00
        // from frames at 0.96, 0.99 and 1.03 keeps 0.99. The later frame serves only when nothing
        // came before it and the tolerance allows it.
        if ((*next)->time > time) {
            if (!chosen && acceptable) chosen = std::move(**next);
            break;
        }
        chosen = std::move(**next);
        // With an unbounded tolerance before, the first frame after the seek will do, which saves
        // decoding up to the exact time.
        if (acceptable && !requestedTimeToleranceBefore.isNumeric()) break;
    }
    if (!chosen) return mediaError(kMediaDecodeFailed, "no frame at " + time.toString());

    if (!appliesPreferredTrackTransform || track->preferredTransform.isIdentity())
        return bitmapFromYuv(chosen->frame);
    Size upright = orientedSize(*track);
    // The transform comes from the file: a scale in it must not size a frame past what any
    // picture may have (nor overflow the frame's int sides).
    if (Status s = checkPixelLimit(upright.width, upright.height, "the upright frame"); !s)
        return s.error();
    // The layer points into chosen, which must stay alive until the drawing is done.
    YuvFrame turned = Compositor::compose(int(upright.width), int(upright.height),
                                          {{&chosen->frame, uprightTransform(*track), 1.0}});
    return bitmapFromYuv(turned);
}

} // namespace duet
