#pragma once

#include "platform/base/Error.h"
#include "platform/base/Geometry.h"
#include "platform/media/Asset.h"
#include "platform/media/VideoComposition.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace duet {

// Where the crop screens write their movie: "CropedVideo.mp4" in the app's own temporary
// folder, as the merge writes its own there; never the system's shared one, where every
// local user could read it and another user's file could block it for good.
std::filesystem::path cropOutputLocation();
// Clears the crop's movie for the next crop. The folder is the app's own, so whatever lies
// there (a file, or a folder and all it holds) is removed; what cannot be removed fails the
// export that meets it, and the refusal returned here says why (cropFailureReason).
Status clearCropOutput();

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

// Why a crop into `output` failed: when the old output could not be removed beforehand
// (`removal`), that refusal and its cause, since the export then only met the file in its
// way; else the export's own error.
std::string cropFailureReason(const std::optional<Error>& error, const Status& removal);

} // namespace duet
