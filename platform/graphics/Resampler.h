#pragma once

#include "platform/graphics/Bitmap.h"

namespace duet {

// device = scale * source + offset along one axis (pixel edges, not centres).
struct AxisMap {
    double scale = 1, offset = 0;
};

// Separable resampling of premultiplied RGBA8 with a Catmull-Rom cubic, widened by the
// shrink factor when a picture gets smaller so that it is averaged rather than aliased.
class Resampler {
public:
    // The device pixels [x0, x0 + w) x [y0, y0 + h) of src placed by the two axis maps. Past
    // the source's edges its outermost pixels continue; the caller applies edge coverage.
    static Bitmap resample(const Bitmap& src, AxisMap mx, AxisMap my, int x0, int y0, int w, int h);
    // The whole picture at a new pixel size.
    static Bitmap resize(const Bitmap& src, int width, int height);
};

// Bilinear sample of premultiplied RGBA8 at source position (u, v) in pixel units (pixel
// centres at half-integers), the edges extended.
void sampleBilinear(const Bitmap& src, float u, float v, uint8_t out[4]);

} // namespace duet
