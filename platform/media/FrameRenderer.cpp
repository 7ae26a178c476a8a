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
    if (canvas().isEmpty()) canvas() = YuvFrame::black(width_, height_);
    tableApplied_ = false;
    std::vector<CompositorLayer> layers; // bottom to top
    if (const VideoCompositionInstruction* instruction = vc_.instructionAt(t)) {
        const auto& all = instruction->layerInstructions;
        for (auto layer = all.rbegin(); layer != all.rend(); ++layer) {
            auto feed = feeds_.find(layer->trackID());
            if (feed == feeds_.end()) continue;
            auto frame = feed->second->frameAt(t);
            if (!frame) return frame.error();
            if (*frame)
                layers.push_back(
                    {*frame, layer->transformAt(t).concat(toOutput_), layer->opacityAt(t)});
        }
    }
    // A frame that covers the whole canvas as it stands (a clip with a look) goes through the
    // look's table straight onto the canvas, in one pass, without being copied first; a
    // covering bottom frame needs no black under it.
    const bool covered = !layers.empty() && Compositor::coversWhole(canvas(), layers.front());
    if (covered && layers.size() == 1 && vc_.pixelTable) {
        vc_.pixelTable->apply(*layers.front().frame, canvas());
        tableApplied_ = true;
        return success();
    }
    if (!covered) canvas().fillBlack();
    for (const CompositorLayer& layer : layers)
        Compositor::draw(canvas(), layer);
    return success();
}

void FrameRenderer::applyPixelTable() {
    if (vc_.pixelTable && !tableApplied_) vc_.pixelTable->apply(canvas());
}

Status FrameRenderer::skip(const MediaTime& t) {
    // This moves all the feeds, while compose moves only those with a layer in the current
    // instruction.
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
    applyPixelTable();
    if (!vc_.filter || vc_.pixelTable) return displayBitmapFromYuv(canvas());
    auto result = filtered(t, displayBitmapFromYuv(canvas()));
    if (result && result->isEmpty()) return displayBitmapFromYuv(canvas());
    return result;
}

Result<YuvFrame> FrameRenderer::frameAt(const MediaTime& t) {
    Status s = compose(t);
    if (!s) return s.error();
    applyPixelTable();
    if (!vc_.filter || vc_.pixelTable) return canvas();
    auto result = filtered(t, bitmapFromYuv(canvas()));
    if (!result) return result.error();
    if (result->isEmpty()) return canvas();
    return yuvFromBitmap(*result);
}

} // namespace duet
