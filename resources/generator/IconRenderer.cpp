#include "resources/generator/IconRenderer.h"

#include "resources/generator/Sdf.h"

#include <cmath>

namespace duet::resgen {
namespace {

// Design constants at 96 x 96.
constexpr float kStroke = 6.0f;
constexpr float kCorner = 9.0f;
const Rgb kLightGrey = Rgb::hex(0xd4d4d4);

// The front photo frame and, behind it, the one stacked layer peeking out up and right.
struct Frame {
    float cx, cy, halfWidth, halfHeight;
    float distance(float x, float y) const {
        return sdf::roundedBox(x, y, cx, cy, halfWidth, halfHeight, kCorner);
    }
};
constexpr Frame kFront{44.0f, 54.0f, 32.0f, 26.0f};
constexpr Frame kBack{54.0f, 42.0f, 32.0f, 26.0f};
constexpr float kGap = 4.5f; // clear space between the front frame and the layer behind

// Mountains and sun inside the front frame, as one filled shape.
float landscape(float x, float y) {
    float sun = sdf::circle(x, y, 57.0f, 44.0f, 5.0f);
    float big = sdf::triangle(x, y, 20.0f, 72.0f, 38.0f, 48.0f, 56.0f, 72.0f);
    float small = sdf::triangle(x, y, 44.0f, 72.0f, 56.0f, 58.0f, 68.0f, 72.0f);
    // Clip to the inside of the frame so the peaks never touch the stroke.
    float inside = kFront.distance(x, y) + 0.5f * kStroke + 1.0f;
    return std::min(sun, std::max(std::min(big, small), inside));
}

} // namespace

IconRenderer::IconRenderer(int size) : size_(size) {}

Bitmap IconRenderer::draw(const std::function<Ink(float, float)>& ink) const {
    Bitmap out(size_, size_);
    float scale = 96.0f / float(size_);
    for (int y = 0; y < size_; ++y) {
        uint8_t* p = out.row(y);
        for (int x = 0; x < size_; ++x, p += 4) {
            Ink i = ink((float(x) + 0.5f) * scale, (float(y) + 0.5f) * scale);
            float a = saturate(i.alpha);
            p[0] = uint8_t(std::lround(saturate(i.color.r) * a * 255.0f));
            p[1] = uint8_t(std::lround(saturate(i.color.g) * a * 255.0f));
            p[2] = uint8_t(std::lround(saturate(i.color.b) * a * 255.0f));
            p[3] = uint8_t(std::lround(a * 255.0f));
        }
    }
    return out;
}

Bitmap IconRenderer::add() const {
    // Distances are in design units; at other sizes the ramp scales with them, which keeps
    // the icon's proportions and stays within a pixel of the intended softness.
    return draw([](float x, float y) {
        float box = sdf::stroke(sdf::roundedBox(x, y, 48.0f, 48.0f, 35.0f, 35.0f, 14.0f), kStroke);
        float bar = std::min(sdf::segment(x, y, 30.0f, 48.0f, 66.0f, 48.0f),
                             sdf::segment(x, y, 48.0f, 30.0f, 48.0f, 66.0f)) -
                    0.5f * kStroke;
        return Ink{kWhite, sdf::coverage(std::min(box, bar))};
    });
}

Bitmap IconRenderer::photo(bool highlightFront) const {
    return draw([highlightFront](float x, float y) {
        float front = kFront.distance(x, y);
        // Only the part of the back layer outside the front frame (plus a gap) shows.
        float back = std::max(sdf::stroke(kBack.distance(x, y), kStroke), -(front - kGap));
        float backCover = sdf::coverage(back);
        if (highlightFront) {
            // A solid plate with the landscape cut out of it; the layer behind recedes.
            float plate = std::max(front, -landscape(x, y));
            float plateCover = sdf::coverage(plate);
            float behind = 0.55f * backCover * (1.0f - plateCover);
            float alpha = plateCover + behind;
            Rgb color = alpha > 0 ? mix(kLightGrey, kWhite, plateCover / alpha) : kWhite;
            return Ink{color, alpha};
        }
        float outline = sdf::stroke(front, kStroke);
        float glyph = std::min(outline, landscape(x, y));
        return Ink{kLightGrey, sdf::coverage(std::min(glyph, back))};
    });
}

Bitmap IconRenderer::photoBackground() const {
    return photo(false);
}
Bitmap IconRenderer::photoForeground() const {
    return photo(true);
}

Bitmap IconRenderer::appIcon() const {
    const Rgb warm = Rgb::hex(0xff7a59), cool = Rgb::hex(0x6a5cff);
    const Rgb left = Rgb::hex(0xffd36e), right = Rgb::hex(0x5ee0ff);
    return draw([=](float x, float y) {
        const float tile = sdf::coverage(sdf::roundedBox(x, y, 48.0f, 48.0f, 44.0f, 44.0f, 20.0f));
        Rgb color = mix(warm, cool, saturate((x + y) / 192.0f));
        const float a = sdf::coverage(sdf::circle(x, y, 38.0f, 50.0f, 22.0f));
        const float b = sdf::coverage(sdf::circle(x, y, 58.0f, 46.0f, 22.0f));
        // Each disc lays its colour over the tile; where both do, their product shows, as a
        // multiply blend of the two pictures would.
        color = mix(color, left, 0.92f * a);
        color = mix(color, right, 0.92f * b * (1.0f - a));
        color = mix(color, Rgb{left.r * right.r, left.g * right.g, left.b * right.b}, a * b);
        return Ink{color, tile};
    });
}

} // namespace duet::resgen
