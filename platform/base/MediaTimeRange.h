#pragma once

#include "platform/base/MediaTime.h"

namespace duet {

// A stretch of a timeline: [start, start + duration). The default range is invalid.
struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;

    MediaTimeRange() = default;
    MediaTimeRange(MediaTime start, MediaTime duration) : start(start), duration(duration) {}
    static MediaTimeRange fromStartEnd(MediaTime start, MediaTime end) {
        return {start, end - start};
    }

    MediaTime end() const { return start + duration; }
    // A valid start and a duration that is zero, positive or positive infinity.
    bool isValid() const;
    bool isEmpty() const { return isValid() && duration == MediaTime::zero(); }
    // start <= time < end; nothing is contained in an invalid range.
    bool containsTime(const MediaTime& time) const;
    // The overlap of the two ranges. Ranges that do not overlap give an empty range at the
    // later of the two starts; an invalid range on either side gives an invalid range.
    MediaTimeRange intersection(const MediaTimeRange& other) const;

    bool operator==(const MediaTimeRange&) const = default;
};

} // namespace duet
