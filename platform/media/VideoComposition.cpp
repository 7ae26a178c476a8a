#include "platform/media/VideoComposition.h"

#include <cmath>

namespace duet {

Size orientedSize(const AssetTrack& track) {
    Rect box = track.preferredTransform.apply(Rect({0, 0}, track.naturalSize));
    return {std::round(box.width()), std::round(box.height())};
}

AffineTransform uprightTransform(const AssetTrack& track) {
    // The stored tx and ty may be missing or wrong; moving the box to the origin is what
    // players do.
    Rect box = track.preferredTransform.apply(Rect({0, 0}, track.naturalSize));
    return track.preferredTransform.concat(AffineTransform::translation(-box.x(), -box.y()));
}

MediaTime frameDurationOf(const AssetTrack& track) {
    if (track.nominalFrameRate > 0)
        return MediaTime::fromSeconds(1.0 / track.nominalFrameRate, 600000);
    return MediaTime(1, 30);
}

VideoComposition VideoComposition::showingFirstTrack(const Composition& composition) {
    VideoComposition vc;
    for (const CompositionTrack* track : composition.tracksWithMediaType(MediaType::Video)) {
        if (track->segments.empty()) continue;
        const CompositionSegment& first = track->segments.front();
        auto source = first.asset->track(first.sourceTrackID);
        if (!source) continue;
        vc.renderSize = orientedSize(*source);
        vc.frameDuration = frameDurationOf(*source);
        LayerInstruction layer(track->trackID);
        layer.setTransform(uprightTransform(*source), MediaTime::zero());
        vc.instructions.push_back({{MediaTime::zero(), composition.duration()}, {layer}});
        break;
    }
    return vc;
}

VideoComposition VideoComposition::filtering(const AssetPtr& asset, FrameFilterHandler handler) {
    VideoComposition vc;
    vc.filter = std::move(handler);
    auto track = asset->firstTrack(MediaType::Video);
    if (!track) return vc;
    vc.renderSize = orientedSize(*track);
    vc.frameDuration = frameDurationOf(*track);
    // The composition of one asset gives its first video track the identifier of its
    // position among the asset's tracks (Composition::ofAsset).
    int compositionTrackID = 0;
    for (size_t i = 0; i < asset->tracks().size(); ++i)
        if (asset->tracks()[i].trackID == track->trackID) compositionTrackID = int(i) + 1;
    LayerInstruction layer(compositionTrackID);
    layer.setTransform(uprightTransform(*track), MediaTime::zero());
    vc.instructions.push_back({{MediaTime::zero(), asset->duration()}, {layer}});
    return vc;
}

const VideoCompositionInstruction* VideoComposition::instructionAt(const MediaTime& t) const {
    for (const auto& i : instructions)
        if (i.timeRange.containsTime(t)) return &i;
    return nullptr;
}

} // namespace duet
