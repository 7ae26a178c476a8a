#include "platform/media/VideoComposition.h"

#include <algorithm>
#include <cmath>

namespace duet {
namespace {

// Frames turned by `turn` and moved so the turned picture starts at the origin: the stored
// tx and ty may be missing or wrong, and moving the box to the origin is what players do.
AffineTransform turnedToOrigin(const AffineTransform& turn, Size naturalSize) {
    Rect box = turn.apply(Rect({0, 0}, naturalSize));
    return turn.concat(AffineTransform::translation(-box.x(), -box.y()));
}

// A segment's frames turned as the track says and fitted, centred, into the frame the
// track's first segment sets: a row of clips of other sizes plays in one frame, each clip
// whole, as an export of the row would show it.
AffineTransform segmentTransform(const AssetTrack& source,
                                 const std::optional<AffineTransform>& turn, Size frame) {
    const AffineTransform t = turn.value_or(source.preferredTransform);
    const Size turned = orientedSizeUnder(t, source.naturalSize);
    const AffineTransform upright = turnedToOrigin(t, source.naturalSize);
    if (turned == frame || turned.width <= 0 || turned.height <= 0) return upright;
    const double s = std::min(frame.width / turned.width, frame.height / turned.height);
    return upright.concat(AffineTransform::scale(s, s))
        .concat(AffineTransform::translation((frame.width - s * turned.width) / 2,
                                             (frame.height - s * turned.height) / 2));
}

} // namespace

Size orientedSizeUnder(const AffineTransform& transform, Size naturalSize) {
    Rect box = transform.apply(Rect({0, 0}, naturalSize));
    return {std::round(box.width()), std::round(box.height())};
}

Size orientedSize(const AssetTrack& track) {
    return orientedSizeUnder(track.preferredTransform, track.naturalSize);
}

AffineTransform uprightTransform(const AssetTrack& track) {
    return turnedToOrigin(track.preferredTransform, track.naturalSize);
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
        auto firstSource = first.asset->track(first.sourceTrackID);
        if (!firstSource) continue;
        const auto& turn = track->preferredTransform;
        vc.renderSize = orientedSizeUnder(turn.value_or(firstSource->preferredTransform),
                                          firstSource->naturalSize);
        vc.frameDuration = frameDurationOf(*firstSource);
        LayerInstruction layer(track->trackID);
        for (const CompositionSegment& segment : track->segments)
            if (auto source = segment.asset->track(segment.sourceTrackID))
                layer.setTransform(segmentTransform(*source, turn, vc.renderSize), segment.start);
        vc.instructions.push_back({{MediaTime::zero(), composition.duration()}, {layer}});
        break;
    }
    return vc;
}

VideoComposition VideoComposition::filtering(const AssetPtr& asset, FrameFilterHandler handler,
                                             RgbaRowOperation pixels) {
    VideoComposition vc;
    vc.filter = std::move(handler);
    if (pixels) vc.pixelTable = std::make_shared<const YuvPixelTable>(std::move(pixels));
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
