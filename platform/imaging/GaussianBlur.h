#pragma once

#include "platform/graphics/Bitmap.h"

#include <array>

namespace duet {

// What lies beyond the input's edges: transparent black, or the edge pixels repeated.
enum class EdgeMode { Transparent, Clamp };

// A Gaussian blur approximated by three box blurs per axis, whose widths are chosen so that
// their combined variance is sigma squared: constant work per pixel whatever the radius.
//
// An output row depends on the input rows within reach() of it and on nothing else, not
// even on where the rendered region begins: a band rendered from those rows alone (edges
// repeated at the picture's own top and bottom) is the same band of the whole picture's
// blur, byte for byte.
class GaussianBlur {
public:
    // Sigma is held to at most 500 pixels.
    explicit GaussianBlur(double sigma);

    // How far one input pixel spreads: the output of a transparent-edged blur covers the
    // input grown by this many pixels on each side.
    int reach() const { return radii_[0] + radii_[1] + radii_[2]; }

    // How a line's box passes add up: into means or plain sums, the means rounded to whole
    // numbers or not, and the scales its values are taken in with and given back with.
    struct Arithmetic {
        bool means, rounded;
        float in, out;
    };

    // Fills `out` with the blurred pixels whose top-left corner is (x0, y0) in the input's
    // coordinates.
    void render(const Bitmap& input, EdgeMode edges, Bitmap& out, int x0, int y0) const;

private:
    // rows: out's width by out's height + 2 * reach() pixels, packed (4 * width bytes a row).
    void blurRows(const Bitmap& input, EdgeMode edges, int x0, int y0, uint8_t* rows, int width,
                  int height) const;
    void blurColumns(const uint8_t* rows, Bitmap& out) const;

    std::array<int, 3> radii_;
    Arithmetic columns_;
};

} // namespace duet
