/*
 * Builds the edit list and answers questions about it. insertTimeRange checks a placement in full
 * before touching the track, so a refused call changes nothing. Editing calls find a track by its
 * position, as an identifier is the index in tracks_ plus one. Lookups return pointers into the
 * track and segment vectors, so a later addTrack or insertTimeRange can leave them dangling.
 */
#include "platform/media/Composition.h"

#include "platform/media/MediaError.h"

#include <algorithm>

namespace duet {

const CompositionSegment* CompositionTrack::segmentAt(const MediaTime& t) const {
    for (const auto& s : segments)
        if (s.targetRange().containsTime(t)) return &s;
    return nullptr;
}

MediaTime CompositionTrack::end() const {
    // Starting from zero makes an empty track end at zero, so it adds nothing to
    // Composition::duration().
    MediaTime end = MediaTime::zero();
    for (const auto& s : segments)
        end = std::max(end, s.targetRange().end());
    return end;
}

int Composition::addTrack(MediaType type) {
    // The first track gets 1 and sits at index 0. Removing or reordering tracks would break the
    // trackID - 1 lookups.
    int id = int(tracks_.size()) + 1;
    tracks_.push_back({id, type, {}, std::nullopt});
    return id;
}

Status Composition::setPreferredTransform(int trackID, const AffineTransform& transform) {
    if (trackID < 1 || size_t(trackID) > tracks_.size())
        return mediaError(kMediaInvalidArgument, "no such composition track");
    tracks_[size_t(trackID) - 1].preferredTransform = transform;
    return success();
}

Status Composition::insertTimeRange(int trackID, const MediaTimeRange& range, const AssetPtr& asset,
                                    int sourceTrackID, const MediaTime& at) {
    auto bad = [](const std::string& why) { return mediaError(kMediaInvalidArgument, why); };
    if (trackID < 1 || size_t(trackID) > tracks_.size()) return bad("no such composition track");
    CompositionTrack& target = tracks_[size_t(trackID) - 1];
    if (!asset) return bad("no source asset");
    auto source = asset->track(sourceTrackID);
    if (!source || source->mediaType != target.mediaType)
        return bad("the source track is missing or of another media type");
    // The range may end exactly at the asset's end: seconds 2 to 5 of a 5 second asset pass, while
    // an empty range is refused.
    if (!range.isValid() || !range.duration.isNumeric() || range.duration <= MediaTime::zero() ||
        range.start < MediaTime::zero() || range.end() > asset->duration())
        return bad("the time range lies outside the source");
    if (!at.isNumeric() || at < MediaTime::zero()) return bad("the insertion time is invalid");
    CompositionSegment segment{asset, sourceTrackID, range, at};
    for (const auto& s : target.segments)
        if (!s.targetRange().intersection(segment.targetRange()).isEmpty())
            return bad("the range overlaps media already on the track");
    target.segments.push_back(segment);
    // Ranges may be inserted in any time order, so sorting after each insertion keeps the list in
    // time order.
    std::sort(target.segments.begin(), target.segments.end(),
              [](const auto& x, const auto& y) { return x.start < y.start; });
    return success();
}

const CompositionTrack* Composition::track(int trackID) const {
    for (const auto& t : tracks_)
        if (t.trackID == trackID) return &t;
    return nullptr;
}

std::vector<const CompositionTrack*> Composition::tracksWithMediaType(MediaType type) const {
    std::vector<const CompositionTrack*> out;
    for (const auto& t : tracks_)
        if (t.mediaType == type) out.push_back(&t);
    return out;
}

MediaTime Composition::duration() const {
    MediaTime end = MediaTime::zero();
    for (const auto& t : tracks_)
        end = std::max(end, t.end());
    return end;
}

Composition Composition::ofAsset(const AssetPtr& asset) {
    Composition c;
    for (const auto& source : asset->tracks()) {
        int id = c.addTrack(source.mediaType);
        // Each track gets the asset's full duration rather than a length of its own. The segment
        // is stored without insertTimeRange's checks, and `asset` must not be null.
        MediaTimeRange whole(MediaTime::zero(), asset->duration());
        c.tracks_[size_t(id) - 1].segments.push_back(
            {asset, source.trackID, whole, MediaTime::zero()});
    }
    return c;
}

} // namespace duet
