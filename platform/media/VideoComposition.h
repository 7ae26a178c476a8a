#pragma once

#include "platform/base/Geometry.h"
#include "platform/graphics/Bitmap.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/LayerInstruction.h"
#include "platform/media/YuvPixelTable.h"

#include <functional>
#include <memory>
#include <vector>

namespace duet {

// What is drawn during one time range; the first layer is the top-most.
struct VideoCompositionInstruction {
    MediaTimeRange timeRange;
    std::vector<LayerInstruction> layerInstructions;
};

// Given the upright source frame (opaque RGBA) and its time, the frame to show instead.
// Runs on an export worker thread; returning an empty bitmap keeps the source frame. The
// frame is the handler's own, so a per-pixel filter may work in place and hand it back.
using FrameFilterHandler = std::function<Bitmap(Bitmap source, const MediaTime& time)>;

// How the video tracks of a composition become frames: either instructions laid over
// time, or a filter applied to every frame of one asset.
struct VideoComposition {
    std::vector<VideoCompositionInstruction> instructions;
    MediaTime frameDuration = MediaTime(1, 30);
    Size renderSize;
    FrameFilterHandler filter; // set only by filtering()
    // The same filter as an operation on each pixel on its own, when it is one, baked into a
    // table over Y'CbCr: frames are then filtered in their own 4:2:0 form, on every core,
    // without a conversion to RGB and back. Copies of the composition share the table, which
    // is made when the first frame needs it. Set only by filtering().
    std::shared_ptr<const YuvPixelTable> pixelTable;

    // The asset's first video track upright at its oriented size, each frame passed
    // through `handler` (or `pixels`, which must do what the handler does pixel by pixel);
    // the frame rate follows the track's own (30 when unknown).
    static VideoComposition filtering(const AssetPtr& asset, FrameFilterHandler handler,
                                      RgbaRowOperation pixels = nullptr);
    // The composition's first video track that holds media, upright at its oriented size for
    // the whole composition: what plays or exports when no video composition is given. A
    // track with a preferred transform of its own turns every segment by it; segments of
    // another size than the first are fitted, centred, into the first one's frame.
    static VideoComposition showingFirstTrack(const Composition& composition);

    // The instruction covering time t, if any.
    const VideoCompositionInstruction* instructionAt(const MediaTime& t) const;
};

// The size a track shows at once its preferred transform is applied.
Size orientedSize(const AssetTrack& track);
// The size frames of `naturalSize` show at once `transform` is applied.
Size orientedSizeUnder(const AffineTransform& transform, Size naturalSize);
// The transform that shows a track upright with its top-left corner at the origin.
AffineTransform uprightTransform(const AssetTrack& track);
// One frame of the track's nominal rate; 1/30 second when the rate is unknown.
MediaTime frameDurationOf(const AssetTrack& track);

} // namespace duet
