#include "video/MergeVideos.h"

#include "platform/base/Bundle.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/MainQueue.h"
#include "platform/media/MediaError.h"

#include <cmath>

namespace duet {
namespace {

const MediaTime kFrameDuration(1, 30);

// The shipped music and its first audio track; nothing when either is missing.
struct Music {
    AssetPtr asset;
    std::optional<AssetTrack> track;
};

// The asset can be present while the track is empty, so insertClip checks both before it uses the
// music.
Music loadMusic() {
    auto path = Bundle::main().pathForResource("Smile", "mp3");
    if (!path) return {};
    auto asset = Asset::open(*path);
    if (!asset) return {};
    return {*asset, (*asset)->firstTrack(MediaType::Audio)};
}

// An unopened clip becomes null here, and the plan methods leave it out instead of giving up the
// whole movie.
AssetPtr openOrNothing(const std::filesystem::path& path) {
    auto asset = Asset::open(path);
    return asset ? *asset : nullptr;
}

bool hasVideo(const AssetPtr& clip) {
    return clip && clip->firstTrack(MediaType::Video);
}

} // namespace

Size MergeVideos::orientedSize(const Asset& clip) {
    auto track = clip.firstTrack(MediaType::Video);
    return track ? duet::orientedSize(*track) : Size{};
}

Size MergeVideos::renderSizeRule(const std::vector<AssetPtr>& inputs) const {
    Size size{0, 0};
    for (const auto& input : inputs) {
        if (!hasVideo(input)) continue;
        Size oriented = orientedSize(*input);
        // Only height is compared: 1920 x 1080 and 1080 x 1920 give 1080 x 1920 in either order.
        // The strict comparison keeps the earlier clip on a tie.
        if (oriented.height > size.height) size = oriented;
    }
    if (size.width == 0 || size.height == 0) return defaultSize;
    return size;
}

LayerInstruction MergeVideos::makeLayerInstruction(int trackID, const Asset& clip,
                                                   const MediaTime& at, Size render) {
    LayerInstruction layer(trackID);
    auto track = clip.firstTrack(MediaType::Video);
    if (!track) return layer;
    // The frame is stood upright first, at the origin whatever translation the file gives
    // its turn (phones write none, or the stored height), and only then sized: a turned clip
    // fills the render as an upright clip of its shape does. Scaling by the stored sides
    // instead would zoom a turned clip by its own aspect ratio.
    const Size upright = duet::orientedSize(*track);
    const double w = upright.width, h = upright.height;
    const double s = h >= w ? render.width / w : render.height / h;
    const auto move =
        AffineTransform::translation(render.width / 2 - s * w / 2, render.height / 2 - s * h / 2);
    layer.setTransform(uprightTransform(*track).concat(AffineTransform::scale(s, s)).concat(move),
                       at);
    return layer;
}

std::filesystem::path MergeVideos::blendOutputPath() {
    return Files::documents() / "BlendFx1.mp4";
}

std::filesystem::path MergeVideos::mergeOutputPath() {
    return Files::temp() / "mergedVideo.mp4";
}

// The weak pointer also fails to lock once the session has been released, so the value can fall
// back to 0 after an export.
double MergeVideos::progress() const {
    auto session = session_->lock();
    return session ? session->progress() : 0.0;
}

std::optional<int> MergeVideos::insertClip(Composition& composition, const AssetPtr& clip,
                                           const std::optional<AssetTrack>& music,
                                           const AssetPtr& musicAsset, const MediaTime& at) {
    // The clip must be non-null and have a video track, because nothing is checked before this
    // dereference; both plan methods test hasVideo first.
    AssetTrack video = *clip->firstTrack(MediaType::Video);
    auto ownSound = clip->firstTrack(MediaType::Audio);
    // Separate tracks for each clip let blended clips overlap in time and let each carry its own
    // transform and opacity.
    int cv = composition.addTrack(MediaType::Video);
    int ca = composition.addTrack(MediaType::Audio);
    MediaTimeRange range(MediaTime::zero(), clip->duration());
    if (!composition.insertTimeRange(cv, range, clip, video.trackID, at)) {
        console().line("Load track error");
        return std::nullopt;
    }
    // Starting from success lets a clip with neither sound of its own nor music go in silent, with
    // its audio track left empty.
    Status sound = success();
    if (ownSound) {
        sound = composition.insertTimeRange(ca, range, clip, ownSound->trackID, at);
    } else if (music && musicAsset) {
        // A clip longer than the music plays it once and goes quiet, rather than losing
        // its picture too.
        MediaTimeRange played(MediaTime::zero(), std::min(range.duration, musicAsset->duration()));
        sound = composition.insertTimeRange(ca, played, musicAsset, music->trackID, at);
    }
    if (!sound) {
        console().line("Load track error");
        return std::nullopt;
    }
    return cv;
}

CompositionPlan MergeVideos::blendPlan(const std::vector<AssetPtr>& clips) const {
    Size render = renderSizeRule(clips);
    Music music = loadMusic();
    CompositionPlan plan;
    std::vector<LayerInstruction> layers;
    MediaTime length = MediaTime::zero();
    for (const auto& clip : clips) {
        // Clips of 4 and 6 seconds give an instruction 6 seconds long, so the longer one plays to
        // its end.
        if (clip && clip->duration() >= length) length = clip->duration();
        if (!hasVideo(clip)) continue;
        auto track =
            insertClip(plan.composition, clip, music.track, music.asset, MediaTime::zero());
        // A clip that could not be inserted gets no layer, since there is no track number to tie
        // one to.
        if (!track) continue;
        LayerInstruction layer = makeLayerInstruction(*track, *clip, MediaTime::zero(), render);
        layer.setOpacity(0.5, MediaTime::zero());
        layers.push_back(layer);
    }
    plan.videoComposition.instructions.push_back({{MediaTime::zero(), length}, layers});
    plan.videoComposition.frameDuration = kFrameDuration;
    plan.videoComposition.renderSize = render;
    return plan;
}

CompositionPlan MergeVideos::mergePlan(const std::vector<AssetPtr>& clips, bool fadeOut) const {
    Size render = renderSizeRule(clips);
    Music music = loadMusic();
    CompositionPlan plan;
    std::vector<LayerInstruction> layers;
    MediaTime cursor = MediaTime::zero();
    for (const auto& clip : clips) {
        if (!hasVideo(clip)) continue;
        auto track = insertClip(plan.composition, clip, music.track, music.asset, cursor);
        // Skipping before the cursor moves means that the next clip starts where this one would
        // have, without a gap.
        if (!track) continue;
        LayerInstruction layer = makeLayerInstruction(*track, *clip, cursor, render);
        MediaTime duration = clip->duration();
        MediaTime end = cursor + duration;
        if (fadeOut) {
            // The fade sits inside the clip's own segment, where it can be seen: the last
            // second, or the whole clip when it is shorter.
            MediaTime second(duration.timescale(), duration.timescale());
            // A 5 second clip placed at 4 ends at 9 and fades from 8 to 9; one of half a second
            // placed at 4 fades from 4 to 4.5. The test keeps the ramp from starting inside the
            // previous clip.
            MediaTime start = duration > second ? end - second : cursor;
            layer.setOpacityRamp(1.0, 0.0, MediaTimeRange::fromStartEnd(start, end));
        } else {
            // Without a fade the layer is hidden from its end onwards, so it cannot lie over the
            // clips that follow.
            layer.setOpacity(0.0, end);
        }
        layers.push_back(layer);
        cursor = end;
    }
    // The cursor is now the summed length of the inserted clips, and one instruction spans it all;
    // each layer's own times decide what shows when.
    plan.videoComposition.instructions.push_back({{MediaTime::zero(), cursor}, layers});
    plan.videoComposition.frameDuration = kFrameDuration;
    plan.videoComposition.renderSize = render;
    return plan;
}

void MergeVideos::blendVideos(const std::filesystem::path& first,
                              const std::filesystem::path& second, ExportCompletion completion) {
    CompositionPlan plan = blendPlan({openOrNothing(first), openOrNothing(second)});
    std::filesystem::path output = blendOutputPath();
    // A refused removal goes unsaid here; the export that then fails tells its cause.
    Status removed = removeFileIfPresent(output);
    startExport(std::move(plan), output, false, std::move(completion), removed);
}

void MergeVideos::mergeVideos(const std::vector<AssetPtr>& clips, bool fadeOut,
                              ExportCompletion completion) {
    CompositionPlan plan = mergePlan(clips, fadeOut);
    std::filesystem::path output = mergeOutputPath();
    Status removed = removeFileIfPresent(output);
    if (!removed) console().line("Failed to delete file");
    startExport(std::move(plan), output, true, std::move(completion), removed);
}

void MergeVideos::startExport(CompositionPlan plan, const std::filesystem::path& output,
                              bool merging, ExportCompletion completion, Status removed) {
    auto session = ExportSession::make(std::move(plan.composition), ExportPreset::HighestQuality);
    session->setOutputPath(output);
    session->setOutputFileType(MovieFileType::MPEG4);
    if (merging) session->setShouldOptimizeForNetworkUse(true);
    session->setVideoComposition(std::move(plan.videoComposition));
    *session_ = session;
    std::weak_ptr<ExportSession> weak = session;
    session->exportAsynchronously(
        [weak, output, merging, removed, completion = std::move(completion)] {
            auto finished = weak.lock();
            if (!finished || !completion) return;
            ExportStatus status = finished->status();
            std::optional<Error> error = finished->error();
            // The old movie that could not be removed is what stopped the export; its removal's
            // cause says more than "a file is in the way".
            if (error && !removed)
                error = mediaError(kMediaCannotWrite, removed.error().description);
            auto deliver = [status, error, output, completion] {
                if (status == ExportStatus::Completed)
                    completion(output, std::nullopt);
                else if (status == ExportStatus::Failed)
                    completion(output, error);
            };
            if (merging)
                mainQueue().async(deliver);
            else
                deliver();
        });
}

} // namespace duet
