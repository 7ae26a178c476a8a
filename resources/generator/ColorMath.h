#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace duet::resgen {

// Colours are floats in display (gamma-encoded) space, 0..1 per channel. Painting in the
// encoded space keeps palettes predictable: a hex value picked by eye is the value that
// ends up in the file.
struct Rgb {
    float r = 0, g = 0, b = 0;

    static constexpr Rgb hex(uint32_t v) {
        return {float((v >> 16) & 0xff) / 255.0f, float((v >> 8) & 0xff) / 255.0f,
                float(v & 0xff) / 255.0f};
    }

    Rgb& operator+=(Rgb o) {
        r += o.r, g += o.g, b += o.b;
        return *this;
    }
};

inline constexpr Rgb kWhite = Rgb::hex(0xffffff);

inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator-(Rgb a, Rgb b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Rgb operator*(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb operator*(Rgb a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}
inline Rgb operator*(float s, Rgb a) {
    return a * s;
}

inline float saturate(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float mix(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Rgb mix(Rgb a, Rgb b, float t) {
    return a + (b - a) * t;
}

inline float smoothstep(float edge0, float edge1, float v) {
    float t = saturate((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Euclidean length without std::hypot's overflow care, which costs a library call per pixel.
inline float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

inline float luminance(Rgb c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Screen blending keeps added light (glows, highlights) from clipping harshly.
inline Rgb screen(Rgb base, Rgb light) {
    return {1 - (1 - base.r) * (1 - light.r), 1 - (1 - base.g) * (1 - light.g),
            1 - (1 - base.b) * (1 - light.b)};
}

inline Rgb clampColor(Rgb c) {
    return {saturate(c.r), saturate(c.g), saturate(c.b)};
}

// Paints a colour at a coverage over one pixel of an opaque RGBA picture.
inline void paintOver(uint8_t* pixel, Rgb color, float coverage) {
    pixel[0] = uint8_t(std::lround(mix(float(pixel[0]), saturate(color.r) * 255.0f, coverage)));
    pixel[1] = uint8_t(std::lround(mix(float(pixel[1]), saturate(color.g) * 255.0f, coverage)));
    pixel[2] = uint8_t(std::lround(mix(float(pixel[2]), saturate(color.b) * 255.0f, coverage)));
}

} // namespace duet::resgen
