#pragma once

#include "platform/base/Error.h"
#include "platform/base/Geometry.h"
#include "platform/media/Asset.h"
#include "platform/media/VideoComposition.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace duet {

// (the export's error or none, true exactly when there is an error). Runs on the main queue.
using CropCompletion = std::function<void(std::optional<Error> error, bool failed)>;

// How the crop export turns a track upright, from its preferred transform's a, b, c and d
// (exact comparisons; tx and ty ignored): 0 a quarter turn clockwise, 1 anticlockwise, 2
// none, 3 a half turn; anything else counts as 0.
int cropOrientationCode(const AffineTransform& preferredTransform);

// The layer transform that shows `crop` (in the upright frame's pixels) of a track of
// natural size `naturalSize` at the origin: the code's turn into the upright frame, then
// the crop's origin moved to (0, 0).
AffineTransform cropTransform(int code, Size naturalSize, const Rect& crop);
// The same with the track's own turn (any translation it carries is replaced).
AffineTransform cropTransform(const AffineTransform& turn, Size naturalSize, const Rect& crop);

// The part of crop that lies in an upright frame of that size; a rectangle that sticks out is
// cut to the frame (and the console says so), one that does not meet it is an error.
Result<Rect> cropWithinFrame(const Rect& crop, Size frame);

// The video composition exportCroppedVideo renders: render size the crop's, 30 frames a
// second, one instruction over the whole clip. Errors (domain "Media",
// kMediaInvalidArgument): no video track at that index, or an empty crop.
Result<VideoComposition> cropComposition(const AssetPtr& clip, int trackIndex, const Rect& crop);

// Renders exactly `crop` of the upright frames of the clip's video track `trackIndex` (its
// sound kept) into a QuickTime movie at `output`, whole however long the clip is. Returns
// at once; the completion runs once on the main queue, also when the export cannot start.
void exportCroppedVideo(int trackIndex, const std::filesystem::path& output,
                        CropCompletion completion, const Rect& crop, const AssetPtr& clip);

} // namespace duet
