#pragma once

#include "resources/generator/ColorMath.h"

#include <cmath>

namespace duet::resgen {

// A low sun: a disc with an antialiased rim and the glow the air scatters around it.
// Distances are in pixels; `unit` is the picture height, so the glow scales with it.
struct Sun {
    float x = 0, y = 0, radius = 0, unit = 1;
    Rgb core = Rgb::hex(0xfff2d0), halo = Rgb::hex(0xffb061);
    float coreFalloff = 28.0f, haloFalloff = 4.5f, haloStrength = 0.55f;

    float distance(float px, float py) const { return length(px - x, py - y); }

    // Light to screen over the sky.
    Rgb glow(float px, float py) const {
        float d = distance(px, py) / unit;
        return core * std::exp(-d * coreFalloff) +
               halo * (haloStrength * std::exp(-d * haloFalloff));
    }
    // How much of pixel (px, py) the disc covers.
    float disc(float px, float py) const { return saturate(radius - distance(px, py) + 0.5f); }
};

} // namespace duet::resgen
