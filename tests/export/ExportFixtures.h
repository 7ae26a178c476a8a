#pragma once

#include "platform/graphics/Image.h"

#include <array>
#include <cstdint>

namespace duet::test {

// w x h pixels at the given scale: left half opaque red, right half opaque blue, with a fully
// transparent square in the top-left corner when asked, so flattening and keeping show.
inline ImagePtr halvesPicture(int w, int h, double scale = 1.0, bool transparentCorner = false) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            if (transparentCorner && x < w / 4 && y < h / 4) continue;
            bool left = x < w / 2;
            p[0] = left ? 220 : 20, p[1] = 30, p[2] = left ? 20 : 200, p[3] = 255;
        }
    return Image::make(std::move(b), scale);
}

inline std::array<int, 4> pixelAt(const Bitmap& b, int x, int y) {
    const uint8_t* p = b.row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace duet::test
