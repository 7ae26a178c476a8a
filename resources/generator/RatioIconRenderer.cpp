/*
 * Draws the icons as signed distances on a 96-unit square. render maps each pixel centre into that
 * square, takes the smallest distance among the icon's parts and turns it into coverage, so the
 * same geometry serves other output sizes. The icon's aspect picks the parts: crop corners for 0,
 * otherwise a frame with its label beneath.
 */
#include "resources/generator/RatioIconRenderer.h"

#include "resources/generator/Sdf.h"

#include <cmath>

namespace duet::resgen {
namespace {

constexpr float kStroke = 5.0f;
constexpr float kDigitStroke = 3.0f;
constexpr float kDigitWidth = 9.0f, kDigitHeight = 16.0f, kDigitAdvance = 13.0f;
constexpr float kColonAdvance = 7.0f;
const Rgb kNormal = Rgb::hex(0xffffff);
const Rgb kPressed = Rgb::hex(0xffd60a);

// Segments a..g of a seven-segment digit, as bits 0..6.
int segmentsOf(char digit) {
    switch (digit) {
    case '1':
        return 0b0000110;
    case '2':
        return 0b1011011;
    case '3':
        return 0b1001111;
    case '4':
        return 0b1100110;
    case '5':
        return 0b1101101;
    case '6':
        return 0b1111101;
    case '9':
        return 0b1101111;
    // Characters without a pattern, among them 0, 7 and 8, light no segment: they take up their
    // advance and stay blank.
    default:
        return 0;
    }
}

float advanceOf(char c) {
    return c == ':' ? kColonAdvance : kDigitAdvance;
}

// Distance to one character whose top-left corner is (x, y).
float character(float px, float py, char c, float x, float y) {
    if (c == ':')
        return std::min(sdf::circle(px, py, x + 2.0f, y + 5.0f, 1.8f),
                        sdf::circle(px, py, x + 2.0f, y + 11.0f, 1.8f));
    const float l = x, r = x + kDigitWidth, t = y, m = y + kDigitHeight / 2, b = y + kDigitHeight;
    // The rows follow the bit order of segmentsOf: '2' is 0b1011011, so rows 0, 1, 3, 4 and 6 are
    // drawn, which are the top, upper right, bottom, lower left and middle strokes.
    const float seg[7][4] = {{l, t, r, t}, {r, t, r, m}, {r, m, r, b}, {l, b, r, b},
                             {l, m, l, b}, {l, t, l, m}, {l, m, r, m}};
    float d = 1e9f;
    const int bits = segmentsOf(c);
    for (int s = 0; s < 7; ++s)
        if (bits & (1 << s))
            d = std::min(d, sdf::segment(px, py, seg[s][0], seg[s][1], seg[s][2], seg[s][3]));
    return d - 0.5f * kDigitStroke;
}

float label(float px, float py, const std::string& text) {
    // Starts at minus the 4-unit gap that the last digit's advance carries beyond its 9-unit
    // width. "1:1" gives -4 + 13 + 7 + 13 = 29, so x starts at 33.5 and the text is centred on 48.
    float width = -4.0f;
    for (char c : text)
        width += advanceOf(c);
    float x = 48.0f - width / 2, d = 1e9f;
    for (char c : text) {
        d = std::min(d, character(px, py, c, x, 72.0f));
        x += advanceOf(c);
    }
    return d;
}

// Crop corners: four L-shaped brackets around a square.
float corners(float px, float py) {
    const float lo = 14.0f, hi = 82.0f, arm = 20.0f;
    float d = 1e9f;
    for (float cx : {lo, hi})
        for (float cy : {lo, hi}) {
            const float dx = cx == lo ? arm : -arm, dy = cy == lo ? arm : -arm;
            d = std::min({d, sdf::segment(px, py, cx, cy, cx + dx, cy),
                          sdf::segment(px, py, cx, cy, cx, cy + dy)});
        }
    return d - 0.5f * kStroke;
}

// The ratio's frame, as large as fits a 56-unit square above the label.
float frame(float px, float py, double aspect) {
    const float side = 56.0f;
    // The longer side keeps the full 56 units: 16:9 gives 56 by 31.5, and 3:4 gives 42 by 56.
    float w = side, h = side;
    if (aspect >= 1)
        h = side / float(aspect);
    else
        w = side * float(aspect);
    return sdf::stroke(sdf::roundedBox(px, py, 48.0f, 36.0f, w / 2, h / 2, 4.0f), kStroke);
}

} // namespace

const std::vector<RatioIconRenderer::Icon>& RatioIconRenderer::icons() {
    static const std::vector<Icon> list = {
        {"ic_original", 0, ""},      {"ic_1by1", 1.0, "1:1"},     {"Ic_3by4", 3.0 / 4, "3:4"},
        {"ic_4by3", 4.0 / 3, "4:3"}, {"ic_2by3", 2.0 / 3, "2:3"}, {"ic_16by9", 16.0 / 9, "16:9"},
        {"ic_4by5", 4.0 / 5, "4:5"},
    };
    return list;
}

RatioIconRenderer::RatioIconRenderer(int size) : size_(size) {}

Bitmap RatioIconRenderer::render(const Icon& icon, bool pressed) const {
    Bitmap out(size_, size_);
    const float scale = 96.0f / float(size_);
    const Rgb color = pressed ? kPressed : kNormal;
    for (int y = 0; y < size_; ++y) {
        uint8_t* p = out.row(y);
        for (int x = 0; x < size_; ++x, p += 4) {
            const float px = (float(x) + 0.5f) * scale, py = (float(y) + 0.5f) * scale;
            const float d = icon.aspect == 0
                                ? corners(px, py)
                                : std::min(frame(px, py, icon.aspect), label(px, py, icon.label));
            // d is measured in units of the 96-unit square; dividing by scale turns it into output
            // pixels, so edges are equally soft at different sizes.
            const float a = sdf::coverage(d / scale);
            // The colour is multiplied by the coverage, so the pixels hold premultiplied alpha.
            p[0] = uint8_t(std::lround(color.r * a * 255.0f));
            p[1] = uint8_t(std::lround(color.g * a * 255.0f));
            p[2] = uint8_t(std::lround(color.b * a * 255.0f));
            p[3] = uint8_t(std::lround(a * 255.0f));
        }
    }
    return out;
}

} // namespace duet::resgen
