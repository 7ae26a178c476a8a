#pragma once

#include "platform/media/YuvFrame.h"

#include <algorithm>

namespace duet::test {

// A frame with planes of its own holding the same samples, to filter in place while the
// original stays as it was.
inline YuvFrame copyOf(const YuvFrame& frame) {
    YuvFrame copy = YuvFrame::black(frame.width(), frame.height());
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < frame.planeHeight(p); ++y)
            std::copy_n(frame.row(p, y), frame.planeWidth(p), copy.row(p, y));
    return copy;
}

} // namespace duet::test
