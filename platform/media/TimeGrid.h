#pragma once

#include "platform/base/MediaTime.h"

namespace duet {

// The first multiple of `step` after `t` (both numeric, t >= 0, step > 0), exactly: frame
// times and observer times stay on their grid however the player got to `t`.
inline MediaTime nextMultipleAfter(const MediaTime& t, const MediaTime& step) {
    __int128 num = __int128(t.value()) * step.timescale();
    __int128 den = __int128(t.timescale()) * step.value();
    int64_t k = int64_t(num / den) + 1;
    return MediaTime(k * step.value(), step.timescale());
}

} // namespace duet
