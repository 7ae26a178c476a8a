#include "platform/media/FrameRenderer.h"

#include "platform/media/Compositor.h"
#include "platform/media/MediaError.h"

#include <algorithm>

namespace duet {

FrameRenderer::FrameRenderer(const Composition& composition, VideoComposition vc, Size output,
                             const MediaTime& from, int canvases)
    : vc_(std::move(vc)), toOutput_(AffineTransform::scale(output.width / vc_.renderSize.width,
                                                           output.height / vc_.renderSize.height)),
      width_(int(output.width)), height_(int(output.height)),
      canvases_(size_t(std::max(2, canvases))) {
    for (const auto& instruction : vc_.instructions)
        for (const auto& layer : instruction.layerInstructions) {
            const CompositionTrack* track = composition.track(layer.trackID());
            if (track && track->mediaType == MediaType::Video && !feeds_.count(layer.trackID()))
                feeds_[layer.trackID()] = std::make_unique<VideoTrackFeed>(*track, from);
        }
}

Status FrameRenderer::compose(const MediaTime& t) {
    current_ = (current_ + 1) % int(canvases_.size());
    if (canvas().isEmpty())
        canvas() = YuvFrame::black(width_, height_);
    else
        canvas().fillBlack();
    const VideoCompositionInstruction* instruction = vc_.instructionAt(t);
    if (!instruction) return success();
    const auto& layers = instruction->layerInstructions;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        auto feed = feeds_.find(layer->trackID());
        if (feed == feeds_.end()) continue;
        auto frame = feed->second->frameAt(t);
        if (!frame) return frame.error();
        if (!*frame) continue;
        Compositor::draw(canvas(),
                         {*frame, layer->transformAt(t).concat(toOutput_), layer->opacityAt(t)});
    }
    return success();
}

Status FrameRenderer::skip(const MediaTime& t) {
    for (auto& [id, feed] : feeds_) {
        auto frame = feed->frameAt(t);
        if (!frame) return frame.error();
    }
    return success();
}

// The canvas, converted, through the frame filter; an empty picture when the filter keeps
// the frame.
Result<Bitmap> FrameRenderer::filtered(const MediaTime& t, Result<Bitmap> rgb) {
    if (!rgb) return rgb.error();
    Bitmap result = vc_.filter(std::move(*rgb), t);
    if (!result.isEmpty() &&
        (result.width() != canvas().width() || result.height() != canvas().height()))
        return mediaError(kMediaInvalidArgument, "the frame filter changed the frame size");
    return result;
}

// Pictures for the screen take the fast conversion; an encoder's frames stay exact.
Result<Bitmap> FrameRenderer::pictureAt(const MediaTime& t) {
    Status s = compose(t);
    if (!s) return s.error();
    if (vc_.pixelTable) vc_.pixelTable->apply(canvas());
    if (!vc_.filter || vc_.pixelTable) return displayBitmapFromYuv(canvas());
    auto result = filtered(t, displayBitmapFromYuv(canvas()));
    if (result && result->isEmpty()) return displayBitmapFromYuv(canvas());
    return result;
}

Result<YuvFrame> FrameRenderer::frameAt(const MediaTime& t) {
    Status s = compose(t);
    if (!s) return s.error();
    if (vc_.pixelTable) vc_.pixelTable->apply(canvas());
    if (!vc_.filter || vc_.pixelTable) return canvas();
    auto result = filtered(t, bitmapFromYuv(canvas()));
    if (!result) return result.error();
    if (result->isEmpty()) return canvas();
    return yuvFromBitmap(*result);
}

} // namespace duet
