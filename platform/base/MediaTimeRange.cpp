/*
 * Checks and intersects half-open time ranges, relying on MediaTime's exact ordering.
 */
#include "platform/base/MediaTimeRange.h"

#include <algorithm>

namespace duet {

bool MediaTimeRange::isValid() const {
    // Invalid times sort above zero, so the ordering test alone would accept an invalid duration.
    return start.isValid() && duration.isValid() && duration >= MediaTime::zero();
}

bool MediaTimeRange::containsTime(const MediaTime& time) const {
    return isValid() && time.isValid() && start <= time && time < end();
}

MediaTimeRange MediaTimeRange::intersection(const MediaTimeRange& other) const {
    if (!isValid() || !other.isValid()) return {};
    MediaTime laterStart = std::max(start, other.start);
    MediaTime earlierEnd = std::min(end(), other.end());
    // Ranges that merely touch, [0, 1) and [1, 2), end here too.
    if (earlierEnd <= laterStart) return {laterStart, MediaTime::zero()};
    return fromStartEnd(laterStart, earlierEnd);
}

} // namespace duet
