#include "video/VideoCropExport.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/MainQueue.h"
#include "platform/media/ExportSession.h"
#include "platform/media/MediaError.h"

#include <sstream>

namespace duet {
namespace {

// The turns of the orientation table, written out so that they stay exact.
AffineTransform turnFor(int code) {
    switch (code) {
    case 1:
        return {0, -1, 1, 0, 0, 0};
    case 2:
        return AffineTransform::identity();
    case 3:
        return {-1, 0, 0, -1, 0, 0};
    default:
        return {0, 1, -1, 0, 0, 0};
    }
}

// The composition of one asset numbers its tracks by their position in the file, from 1.
int compositionTrackID(const Asset& clip, int sourceTrackID) {
    // Source track numbers may have gaps: in a file whose tracks are numbered 5 and 9, track 9
    // becomes 2. The result 0 means not found, which cannot clash with numbering from 1.
    for (size_t i = 0; i < clip.tracks().size(); ++i)
        if (clip.tracks()[i].trackID == sourceTrackID) return int(i) + 1;
    return 0;
}

// "X,Y,W,H", as the crop is given.
std::string describe(const Rect& r) {
    std::ostringstream s;
    s << r.x() << "," << r.y() << "," << r.size.width << "," << r.size.height;
    return s.str();
}

std::string describe(Size s) {
    std::ostringstream text;
    text << s.width << " x " << s.height;
    return text.str();
}

void deliver(CropCompletion completion, std::optional<Error> error) {
    mainQueue().async([completion = std::move(completion), error] {
        // The flag repeats whether an error is present, so it is true on failure.
        if (completion) completion(error, error.has_value());
    });
}

} // namespace

std::filesystem::path cropOutputLocation() {
    return Files::temp() / "CropedVideo.mp4";
}

Status clearCropOutput() {
    return removeTreeIfPresent(cropOutputLocation());
}

// These codes differ from the values of TrackOrientation: here 2 is the identity and 0 a quarter
// turn. They must stay in step with turnFor, which turns them back into matrices.
int cropOrientationCode(const AffineTransform& t) {
    if (t.a == 0 && t.b == 1 && t.c == -1 && t.d == 0) return 0;
    if (t.a == 0 && t.b == -1 && t.c == 1 && t.d == 0) return 1;
    if (t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1) return 2;
    if (t.a == -1 && t.b == 0 && t.c == 0 && t.d == -1) return 3;
    return 0;
}

AffineTransform cropTransform(int code, Size naturalSize, const Rect& crop) {
    return cropTransform(turnFor(code), naturalSize, crop);
}

AffineTransform cropTransform(const AffineTransform& turn, Size naturalSize, const Rect& crop) {
    Rect upright = turn.apply(Rect({0, 0}, naturalSize));
    return turn.concat(
        AffineTransform::translation(-upright.x() - crop.x(), -upright.y() - crop.y()));
}

Result<Rect> cropWithinFrame(const Rect& crop, Size frame) {
    // In a 1080 x 1920 frame, a crop at x 1000 that is 200 wide is cut to a width of 80. Only a
    // crop with nothing left inside is an error.
    Rect inside = crop.intersection(Rect(Point{}, frame));
    if (inside.isEmpty())
        return mediaError(kMediaInvalidArgument, "the crop rectangle " + describe(crop) +
                                                     " lies outside the " + describe(frame) +
                                                     " frame");
    if (inside != crop)
        console().line("The crop rectangle " + describe(crop) +
                       " was cut to the frame: " + describe(inside));
    return inside;
}

Result<VideoComposition> cropComposition(const AssetPtr& clip, int trackIndex, const Rect& crop) {
    auto tracks = clip ? clip->tracksWithMediaType(MediaType::Video) : std::vector<AssetTrack>();
    if (trackIndex < 0 || size_t(trackIndex) >= tracks.size())
        return mediaError(kMediaInvalidArgument,
                          "the clip has no video track " + std::to_string(trackIndex));
    if (crop.isEmpty()) return mediaError(kMediaInvalidArgument, "the crop rectangle is empty");
    const AssetTrack& track = tracks[size_t(trackIndex)];
    auto fitted = cropWithinFrame(crop, orientedSize(track));
    if (!fitted) return fitted.error();

    VideoComposition vc;
    vc.renderSize = fitted->size;
    vc.frameDuration = MediaTime(1, 30);
    LayerInstruction layer(compositionTrackID(*clip, track.trackID));
    // The track's own turn, not its orientation code: the code has no mirrors and would turn
    // a mirrored clip on its side, out of the frame its upright size describes.
    layer.setTransform(cropTransform(track.preferredTransform, track.naturalSize, *fitted),
                       MediaTime::zero());
    // The whole clip, not a fixed first minute: a longer clip would lose its end.
    vc.instructions.push_back({{MediaTime::zero(), clip->duration()}, {layer}});
    return vc;
}

void exportCroppedVideo(int trackIndex, const std::filesystem::path& output,
                        CropCompletion completion, const Rect& crop, const AssetPtr& clip) {
    auto composition = cropComposition(clip, trackIndex, crop);
    if (!composition) return deliver(std::move(completion), composition.error());
    auto session = ExportSession::make(clip, ExportPreset::HighestQuality);
    if (!session) return deliver(std::move(completion), session.error());
    (*session)->setVideoComposition(std::move(*composition));
    (*session)->setOutputPath(output);
    (*session)->setOutputFileType(MovieFileType::QuickTime);
    // The handler takes over the completion but holds the session weakly, so it does not keep the
    // session alive.
    std::weak_ptr<ExportSession> weak = *session;
    (*session)->exportAsynchronously([weak, completion = std::move(completion)] {
        auto finished = weak.lock();
        deliver(completion, finished ? finished->error() : std::nullopt);
    });
}

std::string cropFailureReason(const std::optional<Error>& error, const Status& removal) {
    if (!removal) return removal.error().description;
    return error ? error->description : "unknown error";
}

} // namespace duet
