#pragma once

#include "platform/graphics/Bitmap.h"

namespace duet::test {

// Opaque black and white squares of `square` pixels: sharp they alternate, blurred they
// turn grey, so a test sees at a glance which pixels were blurred.
inline Bitmap checkers(int width, int height, int square) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t v = ((x / square + y / square) % 2) ? 255 : 0;
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = p[1] = p[2] = v, p[3] = 255;
        }
    return b;
}

} // namespace duet::test
