#pragma once

#include "platform/graphics/Bitmap.h"
#include "resources/generator/ColorMath.h"

#include <cstdint>
#include <vector>

namespace duet::resgen {

// The finishing touches that make a computed picture read as a photograph.
struct FilmLook {
    float vignette = 0.22f; // how much the corners darken, 0..1
    float grain = 0.010f;   // grain amplitude in midtones, in 0..1 units
    uint32_t seed = 1;
};

// A float RGB picture that scenes paint into before it is quantised to 8 bits.
class FloatCanvas {
public:
    FloatCanvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb* row(int y) { return pixels_.data() + size_t(y) * size_t(width_); }
    const Rgb* row(int y) const { return pixels_.data() + size_t(y) * size_t(width_); }
    Rgb& at(int x, int y) { return row(y)[x]; }
    const Rgb& at(int x, int y) const { return row(y)[x]; }
    // Bilinear read with clamped edges, for reflections and other resampling.
    Rgb sample(float x, float y) const;

    // Calls shade(x, y, pixel) for every pixel of rows [y0, y1); x and y are integers.
    template <typename Shade> void paintRows(int y0, int y1, Shade&& shade) {
        for (int y = y0; y < y1; ++y) {
            Rgb* p = row(y);
            for (int x = 0; x < width_; ++x)
                shade(x, y, p[x]);
        }
    }
    template <typename Shade> void paint(Shade&& shade) { paintRows(0, height_, shade); }

    // Averages factor x factor blocks; the size must be a multiple of the factor.
    FloatCanvas downsample(int factor) const;

    // Applies the film look and quantises with dither, so smooth gradients do not band.
    Bitmap develop(const FilmLook& look) const;

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

} // namespace duet::resgen
