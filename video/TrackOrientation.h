#pragma once

#include "platform/base/Geometry.h"

namespace duet {

// Which way a clip was filmed, from its preferred transform; the codes are the phone's.
enum class TrackOrientation { up = 0, down = 1, left = 2, right = 3 };

struct OrientationInfo {
    TrackOrientation orientation = TrackOrientation::up;
    bool isPortrait = false;
    bool operator==(const OrientationInfo&) const = default;
};

// Looks at a, b, c and d only, with exact comparisons: the quarter turns are portrait, the
// half turn is down, everything else (the identity included) is up.
OrientationInfo classifyOrientation(const AffineTransform& transform);

} // namespace duet
