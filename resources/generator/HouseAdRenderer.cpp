#include "resources/generator/HouseAdRenderer.h"

#include "platform/adkit/HouseAdCatalog.h"
#include "resources/generator/Sdf.h"

#include <algorithm>
#include <cmath>

namespace duet::resgen {
namespace {

const Rgb kShade = Rgb::hex(0x1d1d1f);

// Mosaic Lane: four tiles of a collage.
float mosaic(float x, float y) {
    // Starts beyond any real distance, so the first tile replaces it. The tiles span 19 to 45 and
    // 51 to 77, which leaves a gap of 6 units.
    float d = 1e9f;
    for (float cx : {32.0f, 64.0f})
        for (float cy : {32.0f, 64.0f})
            d = std::min(d, sdf::roundedBox(x, y, cx, cy, 13.0f, 13.0f, 5.0f));
    return d;
}

// Echo Frames: a loop, a ring with a gap closed by an arrow head.
float loop(float x, float y) {
    float ring = sdf::stroke(sdf::circle(x, y, 48.0f, 48.0f, 26.0f), 9.0f);
    float gap = -sdf::roundedBox(x, y, 66.0f, 30.0f, 12.0f, 12.0f, 0.0f);
    float head = sdf::triangle(x, y, 58.0f, 12.0f, 58.0f, 40.0f, 78.0f, 26.0f);
    // The head is joined after the gap is cut. It lies largely within the gap's box, so cutting
    // last would remove most of it.
    return std::min(std::max(ring, gap), head);
}

// Inkwell: a pen nib with its slit and breather hole.
float nib(float x, float y) {
    // The box reaches down to 44 and the triangle starts at 40; the overlap joins them without a
    // seam.
    float body = std::min(sdf::triangle(x, y, 26.0f, 40.0f, 70.0f, 40.0f, 48.0f, 86.0f),
                          sdf::roundedBox(x, y, 48.0f, 28.0f, 22.0f, 16.0f, 8.0f));
    float hole = sdf::circle(x, y, 48.0f, 46.0f, 5.0f);
    float slit = sdf::segment(x, y, 48.0f, 46.0f, 48.0f, 86.0f) - 1.5f;
    return std::max(body, -std::min(hole, slit));
}

} // namespace

// The first font that fails ends the call with its error. A renderer therefore exists only once
// both fonts have opened, and the drawing methods use them without checking.
Result<HouseAdRenderer> HouseAdRenderer::make() {
    auto bold = TextRenderer::open(TextRenderer::kBoldFont);
    if (!bold) return bold.error();
    auto regular = TextRenderer::open(TextRenderer::kRegularFont);
    if (!regular) return regular.error();
    return HouseAdRenderer(*bold, *regular);
}

HouseAdRenderer::HouseAdRenderer(std::shared_ptr<TextRenderer> bold,
                                 std::shared_ptr<TextRenderer> regular)
    : bold_(std::move(bold)), regular_(std::move(regular)) {}

HouseAdRenderer::Palette HouseAdRenderer::palette(std::size_t appIndex) {
    static const Palette palettes[] = {
        {Rgb::hex(0xe8553a), Rgb::hex(0xf7a23b)},
        {Rgb::hex(0x2f6fd0), Rgb::hex(0x19b8e6)},
        {Rgb::hex(0x2c3e50), Rgb::hex(0x3f8f9c)},
    };
    // Wraps around, so index 4 takes palette 1. The glyph choice wraps at three as well; a palette
    // added here alone would break the pairing of colours and glyphs.
    return palettes[appIndex % std::size(palettes)];
}

// The result is a signed distance in design units, which is why the icon method can scale it to
// pixels.
float HouseAdRenderer::glyph(std::size_t appIndex, float x, float y) {
    switch (appIndex % 3) {
    case 0:
        return mosaic(x, y);
    case 1:
        return loop(x, y);
    default:
        return nib(x, y);
    }
}

void HouseAdRenderer::fill(Bitmap& onto, int left, int top, int right, int bottom,
                           const std::function<float(float, float)>& distance, Rgb color) {
    // Clipping to the bitmap lets callers pass boxes that stick out of it. Right and bottom are
    // exclusive, and a shape reaching past its box is cut off there.
    for (int y = std::max(top, 0); y < std::min(bottom, onto.height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, onto.width()); ++x) {
            float cover = sdf::coverage(distance(float(x) + 0.5f, float(y) + 0.5f));
            if (cover > 0) paintOver(onto.row(y) + 4 * x, color, cover);
        }
}

void HouseAdRenderer::icon(Bitmap& onto, std::size_t appIndex, int left, int top, int size) {
    float half = float(size) / 2, cx = float(left) + half, cy = float(top) + half;
    fill(
        onto, left, top, left + size, top + size,
        [=](float x, float y) { return sdf::roundedBox(x, y, cx, cy, half, half, half * 0.45f); },
        kWhite);
    // The glyph is designed on 96 units; distances scale back to pixels.
    float scale = float(size) / 96.0f;
    fill(
        onto, left, top, left + size, top + size,
        [=](float x, float y) {
            // Points go into design units and the distance comes back in pixels; without the last
            // factor the edge would blur or harden with the icon's size. At size 114 the scale is
            // 1.1875, so a point 57 pixels in lands on 48, the middle of the design.
            return glyph(appIndex, (x - float(left)) / scale, (y - float(top)) / scale) * scale;
        },
        palette(appIndex).from);
}

void HouseAdRenderer::text(Bitmap& onto, const TextRenderer& font, const std::string& words,
                           int size, int x, int baseline, int maxWidth, bool centred,
                           Rgb color) const {
    int width = font.measure(words, size);
    // Shrinks one step at a time and stops at 8, so very long words can still run past maxWidth.
    // Centring below uses the width measured last.
    while (width > maxWidth && size > 8)
        width = font.measure(words, --size);
    font.draw(onto, words, size, centred ? x - width / 2 : x, baseline, color);
}

void HouseAdRenderer::pill(Bitmap& onto, const std::string& label, int centreX, int centreY,
                           int halfWidth, int halfHeight, int textSize, Rgb textColor) const {
    float cx = float(centreX), cy = float(centreY), hw = float(halfWidth), hh = float(halfHeight);
    fill(
        onto, centreX - halfWidth, centreY - halfHeight, centreX + halfWidth, centreY + halfHeight,
        [=](float x, float y) { return sdf::roundedBox(x, y, cx, cy, hw, hh, hh); }, kWhite);
    // Cap height is about 0.72 em in DejaVu, so this centres the capitals on the pill.
    int baseline = centreY + int(std::lround(0.36 * textSize));
    // Taking one halfHeight off the full width keeps the label clear of the round ends: the
    // banner's button is 136 wide and leaves 102 for its text.
    text(onto, *bold_, label, textSize, centreX, baseline, 2 * halfWidth - halfHeight, true,
         textColor);
}

void HouseAdRenderer::adMark(Bitmap& onto, int size) const {
    // The extra size in width gives half a letter size of padding on either side of the text.
    int width = bold_->measure("Ad", size) + size, height = size + size / 2;
    fill(
        onto, 0, 0, width, height,
        [=](float x, float y) {
            // Centred on the picture's corner with the full width and height as half extents, so
            // only the lower right quarter is visible. The mark sits flush in the corner with just
            // that one corner rounded.
            return sdf::roundedBox(x, y, 0.0f, 0.0f, float(width), float(height), float(size) / 2);
        },
        kShade);
    bold_->draw(onto, "Ad", size, size / 2, height / 2 + int(std::lround(0.36 * size)), kWhite);
}

Bitmap HouseAdRenderer::background(int width, int height, Palette colours, bool vertical) {
    Bitmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Dividing by one less than the length makes the last pixel reach the second colour
            // exactly. The gradient's direction needs at least two pixels, or this is zero over
            // zero.
            float t = vertical ? float(y) / float(height - 1) : float(x) / float(width - 1);
            uint8_t* p = out.row(y) + 4 * x;
            p[3] = 255;
            paintOver(p, mix(colours.from, colours.to, t), 1.0f);
        }
    return out;
}

Bitmap HouseAdRenderer::banner(std::size_t appIndex) const {
    const HouseAdApp& app = HouseAdCatalog::apps().at(appIndex);
    Palette colours = palette(appIndex);
    Bitmap out = background(HouseAdCatalog::kBannerPixelWidth, HouseAdCatalog::kBannerPixelHeight,
                            colours, false);
    icon(out, appIndex, 24, 18, 114);
    // Text starts at 162, right of the icon's edge at 138, and may run to 762, which keeps it off
    // the button starting at 800.
    text(out, *bold_, app.name, 46, 162, 68, 600, false, kWhite);
    text(out, *regular_, app.tagline, 28, 162, 114, 600, false, kWhite);
    pill(out, "GET", 868, 75, 68, 34, 32, colours.from);
    // Drawn last so that it stays on top where it meets the icon.
    adMark(out, 20);
    return out;
}

Bitmap HouseAdRenderer::interstitial(std::size_t appIndex) const {
    const HouseAdApp& app = HouseAdCatalog::apps().at(appIndex);
    Palette colours = palette(appIndex);
    const int w = HouseAdCatalog::kInterstitialPixelWidth;
    Bitmap out = background(w, HouseAdCatalog::kInterstitialPixelHeight, colours, true);
    // Half the icon's size is taken off the middle because icon expects a left edge, while the
    // centred texts and the button below take the middle itself.
    icon(out, appIndex, w / 2 - 200, 480, 400);
    text(out, *bold_, app.name, 110, w / 2, 1080, 960, true, kWhite);
    text(out, *regular_, app.tagline, 52, w / 2, 1180, 960, true, kWhite);
    pill(out, "Get it free", w / 2, 1420, 300, 80, 56, colours.from);
    adMark(out, 40);
    return out;
}

} // namespace duet::resgen
