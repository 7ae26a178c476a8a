#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace duet {

// A colour with components nominally in 0...1. Components outside that range are kept as
// given (the catalogues hold one above 1) and saturate when they are turned into pixels.
struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;

    bool operator==(const Color&) const = default;

    // The 8-bit premultiplied RGBA pixel of this colour.
    std::array<uint8_t, 4> premultipliedPixel() const {
        auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
        double a = clamp01(alpha);
        auto byte = [&](double c) { return uint8_t(std::lround(clamp01(c) * a * 255.0)); };
        return {byte(red), byte(green), byte(blue), uint8_t(std::lround(a * 255.0))};
    }

    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

} // namespace duet
