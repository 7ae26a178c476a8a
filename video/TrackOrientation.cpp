/*
 * Tests the four cells against exact patterns, so a scaled, mirrored or slightly inexact matrix
 * falls through to up and is not portrait.
 */
#include "video/TrackOrientation.h"

namespace duet {

OrientationInfo classifyOrientation(const AffineTransform& t) {
    if (t.a == 0 && t.b == 1 && t.c == -1 && t.d == 0) return {TrackOrientation::right, true};
    if (t.a == 0 && t.b == -1 && t.c == 1 && t.d == 0) return {TrackOrientation::left, true};
    if (t.a == -1 && t.b == 0 && t.c == 0 && t.d == -1) return {TrackOrientation::down, false};
    return {TrackOrientation::up, false};
}

} // namespace duet
