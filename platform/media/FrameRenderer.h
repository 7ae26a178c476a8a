#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Bitmap.h"
#include "platform/media/Composition.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/VideoTrackFeed.h"
#include "platform/media/YuvFrame.h"

#include <map>
#include <memory>
#include <vector>

namespace duet {

// Draws the frames of a composition the way its video composition describes them, in time
// order from a starting time: one decoder thread per video track feeds the layers, which
// are composited here on the caller's thread. The exporter and the player share it, so a
// movie plays exactly as it exports.
class FrameRenderer {
public:
    // Frames come at `output` size (the render size scaled); `from` is the first time asked.
    // `canvases` take turns (at least two).
    FrameRenderer(const Composition& composition, VideoComposition vc, Size output,
                  const MediaTime& from = MediaTime::zero(), int canvases = 2);

    // The frame at time t for an encoder (times must not go backwards). It stays valid
    // through the next canvases - 1 calls, each drawing on the next canvas in turn, so
    // frames can be drawn ahead while an earlier one is encoded (calls may come from
    // different threads, one after another).
    Result<YuvFrame> frameAt(const MediaTime& t);
    // The frame at time t as an opaque RGBA picture of its own, the frame filter applied.
    Result<Bitmap> pictureAt(const MediaTime& t);
    // Moves the feeds past time t without drawing: a frame that is too late to be shown.
    Status skip(const MediaTime& t);

private:
    Status compose(const MediaTime& t);
    Result<Bitmap> filtered(const MediaTime& t, Result<Bitmap> rgb);
    void applyPixelTable();
    YuvFrame& canvas() { return canvases_[size_t(current_)]; }

    VideoComposition vc_;
    AffineTransform toOutput_;
    int width_, height_;
    std::map<int, std::unique_ptr<VideoTrackFeed>> feeds_;
    std::vector<YuvFrame> canvases_;
    int current_ = 0;
    bool tableApplied_ = false; // the canvas came through the pixel table as it was drawn
};

} // namespace duet
