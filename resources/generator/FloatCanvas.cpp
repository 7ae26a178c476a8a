/*
 * Stores a picture as float colours and turns it into 8-bit output. Scenes paint at float
 * precision, downsample can then average a larger canvas, and develop comes last: it darkens the
 * corners, adds grain and rounds with dither. Noise is hashed from pixel position and seed, so the
 * same input gives the same picture.
 */
#include "resources/generator/FloatCanvas.h"

#include "resources/generator/Random.h"

#include <cmath>

namespace duet::resgen {
namespace {

uint8_t quantise(float v, float dither) {
    // The dither shifts the rounding point: 0.5 becomes 128 with no dither but 127 with -0.6.
    // Clamping comes before the cast because an out-of-range float cannot be converted to uint8_t
    // reliably.
    float q = std::floor(v * 255.0f + 0.5f + dither);
    return uint8_t(std::clamp(q, 0.0f, 255.0f));
}

// Triangular noise in (-1, 1): the sum of two uniforms removes the error's dependence on
// the signal, which is what turns banding into invisible noise.
float triangular(uint32_t x, uint32_t y, uint32_t seed) {
    return Random::hashUnit(x, y, seed) + Random::hashUnit(x, y, seed + 101) - 1.0f;
}

} // namespace

FloatCanvas::FloatCanvas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height)) {}

Rgb FloatCanvas::sample(float x, float y) const {
    // Pixel centres sit at half coordinates, so x = 10.5 reads column 10 unblended.
    x = std::clamp(x - 0.5f, 0.0f, float(width_ - 1));
    y = std::clamp(y - 0.5f, 0.0f, float(height_ - 1));
    int x0 = int(x), y0 = int(y);
    int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
    float fx = x - float(x0), fy = y - float(y0);
    Rgb top = mix(at(x0, y0), at(x1, y0), fx);
    Rgb bottom = mix(at(x0, y1), at(x1, y1), fx);
    return mix(top, bottom, fy);
}

FloatCanvas FloatCanvas::downsample(int factor) const {
    FloatCanvas out(width_ / factor, height_ / factor);
    float weight = 1.0f / float(factor * factor);
    for (int y = 0; y < out.height_; ++y) {
        Rgb* dst = out.row(y);
        for (int sy = 0; sy < factor; ++sy) {
            const Rgb* src = row(y * factor + sy);
            // Adding into dst relies on a new canvas starting out black.
            for (int x = 0; x < out.width_; ++x)
                for (int sx = 0; sx < factor; ++sx)
                    dst[x] += src[x * factor + sx] * weight;
        }
    }
    return out;
}

Bitmap FloatCanvas::develop(const FilmLook& look) const {
    Bitmap out(width_, height_);
    float cx = 0.5f * float(width_), cy = 0.5f * float(height_);
    float inverseRadius2 = 1.0f / (cx * cx + cy * cy);
    for (int y = 0; y < height_; ++y) {
        const Rgb* src = row(y);
        uint8_t* dst = out.row(y);
        float dy = float(y) + 0.5f - cy;
        for (int x = 0; x < width_; ++x, dst += 4) {
            float dx = float(x) + 0.5f - cx;
            float r2 = (dx * dx + dy * dy) * inverseRadius2;
            // r2 is 0 at the centre and 1 at the extreme corners, where the factor reaches 1 -
            // vignette, or 0.78 for a vignette of 0.22.
            Rgb c = src[x] * (1.0f - look.vignette * r2 * (0.6f + 0.4f * r2));
            // Real grain is strongest in the midtones and fades in deep shadow and highlight.
            float l = saturate(luminance(c));
            // One grain value is shared by the three channels, so it changes brightness and not
            // hue. The dither below uses a different seed per channel.
            float grain = look.grain * (0.35f + 2.6f * l * (1.0f - l)) *
                          triangular(uint32_t(x), uint32_t(y), look.seed);
            auto u = uint32_t(x), v = uint32_t(y);
            dst[0] = quantise(c.r + grain, triangular(u, v, look.seed + 1));
            dst[1] = quantise(c.g + grain, triangular(u, v, look.seed + 2));
            dst[2] = quantise(c.b + grain, triangular(u, v, look.seed + 3));
            dst[3] = 255;
        }
    }
    return out;
}

} // namespace duet::resgen
