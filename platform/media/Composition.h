#pragma once

#include "platform/base/Error.h"
#include "platform/base/MediaTimeRange.h"
#include "platform/media/Asset.h"

#include <optional>
#include <vector>

namespace duet {

// A stretch of one source track placed on a composition track.
struct CompositionSegment {
    AssetPtr asset;
    int sourceTrackID = 0;
    MediaTimeRange sourceRange;
    MediaTime start; // where the stretch begins in the composition

    MediaTimeRange targetRange() const { return {start, sourceRange.duration}; }
    // The source time shown at composition time t (t inside targetRange()).
    MediaTime sourceTime(const MediaTime& t) const { return t - start + sourceRange.start; }
};

struct CompositionTrack {
    int trackID = 0;
    MediaType mediaType = MediaType::Video;
    std::vector<CompositionSegment> segments; // in time order, never overlapping
    // How the track's frames are turned for display, whichever clip a segment comes from;
    // unset, each segment is turned by its own source track's transform.
    std::optional<AffineTransform> preferredTransform;

    // The segment holding media at time t, if any.
    const CompositionSegment* segmentAt(const MediaTime& t) const;
    MediaTime end() const;
};

// Which source ranges play when: tracks of one media type, each a list of segments.
class Composition {
public:
    // A new empty track; its identifier is chosen here (1, 2, 3, ...).
    int addTrack(MediaType type);
    // Places `range` of the asset's track `sourceTrackID` on track `trackID` at `at`.
    // Errors (domain "Media", kMediaInvalidArgument): an unknown track, a source track of
    // another media type, a range outside the source's duration, or an overlap with a
    // segment already there.
    Status insertTimeRange(int trackID, const MediaTimeRange& range, const AssetPtr& asset,
                           int sourceTrackID, const MediaTime& at);

    // Errors (domain "Media", kMediaInvalidArgument): an unknown track.
    Status setPreferredTransform(int trackID, const AffineTransform& transform);

    const std::vector<CompositionTrack>& tracks() const { return tracks_; }
    const CompositionTrack* track(int trackID) const;
    std::vector<const CompositionTrack*> tracksWithMediaType(MediaType type) const;
    // The end of the last segment of any track.
    MediaTime duration() const;

    // Every track of an asset, whole, at time zero: what an export of one file plays.
    static Composition ofAsset(const AssetPtr& asset);

private:
    std::vector<CompositionTrack> tracks_;
};

} // namespace duet
