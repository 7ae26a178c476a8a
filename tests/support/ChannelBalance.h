#pragma once

#include "platform/graphics/Bitmap.h"

namespace duet::test {

// Red minus blue, summed over the picture: how warm it looks. A warmer version of the
// same picture has a larger sum.
inline long redMinusBlue(const Bitmap& b) {
    long sum = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            sum += long(b.row(y)[4 * x]) - long(b.row(y)[4 * x + 2]);
    return sum;
}

} // namespace duet::test
