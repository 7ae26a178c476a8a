/*
 * Draws small flat icons from signed distance functions laid out on a 96-unit square, with y
 * growing downwards. A glyph returns a distance that is negative inside its shape, so min joins
 * parts and max intersects them. The lazily built table pairs glyphs with colours; render looks a
 * name up and passes a small ink callback to paint, which samples it per pixel and writes the
 * bitmap. The close mark needs two colours, so it bypasses the table with its own ink.
 */
#include "resources/generator/EditorIcons.h"

#include "resources/generator/Sdf.h"

#include <cmath>
#include <functional>
#include <map>

namespace duet::resgen {
namespace {

using Glyph = std::function<float(float, float)>;

// Line thickness in design units, so it scales with the icon.
constexpr float kStroke = 6.0f;
constexpr float kPi = 3.14159265f;
const Rgb kPlain = Rgb::hex(0x48484a);
const Rgb kSelected = Rgb::hex(0x9355d6); // the editor's highlight, 147/85/214
const Rgb kWhite = Rgb::hex(0xffffff);

float ring(float x, float y, float cx, float cy, float r) {
    return sdf::stroke(sdf::circle(x, y, cx, cy, r), kStroke);
}

// Taking half the stroke off the distance to a segment thickens it into a bar with rounded ends.
float line(float x, float y, float ax, float ay, float bx, float by) {
    return sdf::segment(x, y, ax, ay, bx, by) - 0.5f * kStroke;
}

// Two arcs chasing each other round a circle, each ending in an arrowhead.
float replaceGlyph(float x, float y) {
    // The ring is open where it crosses the middle line, on both sides.
    const bool inGap = std::fabs(y - 48.0f) < 9.0f;
    // The huge distance means "nothing here", so in the gap the min below leaves just the
    // arrowheads.
    float arcs = inGap ? 1e9f : ring(x, y, 48.0f, 48.0f, 28.0f);
    float heads = std::min(sdf::triangle(x, y, 66.0f, 40.0f, 86.0f, 40.0f, 76.0f, 54.0f),
                           sdf::triangle(x, y, 10.0f, 56.0f, 30.0f, 56.0f, 20.0f, 42.0f));
    return std::min(arcs, heads);
}

float blendGlyph(float x, float y) {
    return std::min(ring(x, y, 38.0f, 48.0f, 24.0f), ring(x, y, 58.0f, 48.0f, 24.0f));
}

float filtersGlyph(float x, float y) {
    return std::min({ring(x, y, 48.0f, 34.0f, 20.0f), ring(x, y, 36.0f, 56.0f, 20.0f),
                     ring(x, y, 60.0f, 56.0f, 20.0f)});
}

// Three slider tracks with their knobs at different places.
float adjustGlyph(float x, float y) {
    float d = 1e9f;
    // Knob x positions for the rows at y = 24, 48 and 72.
    const float knobs[3] = {34.0f, 62.0f, 46.0f};
    for (int i = 0; i < 3; ++i) {
        const float row = 24.0f + 24.0f * float(i);
        d = std::min(
            {d, line(x, y, 14.0f, row, 82.0f, row), sdf::circle(x, y, knobs[i], row, 8.0f)});
    }
    return d;
}

float brightnessGlyph(float x, float y) {
    float d = sdf::circle(x, y, 48.0f, 48.0f, 15.0f);
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * kPi / 4.0f, c = std::cos(a), s = std::sin(a);
        // Rays run from radius 25 to 36 at 45 degree steps. Their round caps reach in to radius
        // 22, which leaves a gap of 7 units around the central disc of radius 15.
        d = std::min(d, line(x, y, 48.0f + 25.0f * c, 48.0f + 25.0f * s, 48.0f + 36.0f * c,
                             48.0f + 36.0f * s));
    }
    return d;
}

// A circle, its left half filled.
float contrastGlyph(float x, float y) {
    // x - 48 is negative left of the centre line, so max cuts the disc down to its left half.
    const float half = std::max(sdf::circle(x, y, 48.0f, 48.0f, 30.0f), x - 48.0f);
    return std::min(ring(x, y, 48.0f, 48.0f, 30.0f), half);
}

// A frame split by its diagonal, a plus above and a minus below.
float exposureGlyph(float x, float y) {
    const float frame = sdf::stroke(sdf::roundedBox(x, y, 48, 48, 34, 34, 8), kStroke);
    return std::min({frame, line(x, y, 18, 78, 78, 18), line(x, y, 24, 32, 42, 32),
                     line(x, y, 33, 23, 33, 41), line(x, y, 54, 66, 72, 66)});
}

float warmthGlyph(float x, float y) {
    const float tube = sdf::stroke(sdf::roundedBox(x, y, 48, 38, 9, 26, 9), kStroke);
    // The inner line runs down to y = 64, past the bulb's top at 70 - 14 = 56, so the two join
    // without a break.
    return std::min({tube, sdf::circle(x, y, 48, 70, 14), line(x, y, 48, 40, 48, 64)});
}

float sharpnessGlyph(float x, float y) {
    return sdf::stroke(sdf::triangle(x, y, 48, 14, 84, 78, 12, 78), kStroke);
}

// A drop: a round bottom under a point.
float saturationGlyph(float x, float y) {
    // The triangle's base at y = 54 is 21 units to either side of the centre, where the circle is
    // about 21.2 wide, sqrt(22 * 22 - 6 * 6). The sides therefore meet the round bottom without a
    // step; change the radius and the base together.
    return std::min(sdf::circle(x, y, 48, 60, 22), sdf::triangle(x, y, 48, 10, 69, 54, 27, 54));
}

// A colour wheel's ring with a marker dot on it.
float hueGlyph(float x, float y) {
    return std::min(sdf::stroke(sdf::circle(x, y, 48, 48, 28), 10.0f),
                    sdf::circle(x, y, 48, 20, 9));
}

float vignetteGlyph(float x, float y) {
    return std::min(sdf::stroke(sdf::roundedBox(x, y, 48, 48, 36, 30, 8), kStroke),
                    ring(x, y, 48, 48, 16));
}

float addImageGlyph(float x, float y) {
    const float frame = sdf::stroke(sdf::roundedBox(x, y, 48, 48, 34, 34, 10), kStroke);
    return std::min({frame, line(x, y, 48, 30, 48, 66), line(x, y, 30, 48, 66, 48)});
}

struct Entry {
    Glyph glyph;
    Rgb color;
};

void addPair(std::map<std::string, Entry>& table, const std::string& plain,
             const std::string& selected, Glyph glyph) {
    // The plain entry copies the glyph before the selected one moves from it. Swapping the two
    // lines would leave the plain icon with a moved-from function.
    table[plain] = {glyph, kPlain};
    table[selected] = {std::move(glyph), kSelected};
}

const std::map<std::string, Entry>& table() {
    // Built once on first use and never changed afterwards, so references to its entries stay
    // valid for the life of the program.
    static const std::map<std::string, Entry> icons = [] {
        std::map<std::string, Entry> t;
        addPair(t, "ic_replace", "ic_replace1", replaceGlyph);
        addPair(t, "ic_blend", "ic_blend1", blendGlyph);
        addPair(t, "ic_filters", "ic_filters1", filtersGlyph);
        addPair(t, "ic_adjust", "ic_adjust1", adjustGlyph);
        addPair(t, "ic_brightness", "ic_brightness1", brightnessGlyph);
        addPair(t, "ic_contrast", "ic_contrast1", contrastGlyph);
        addPair(t, "ic_exposure", "ic_exposure1", exposureGlyph);
        addPair(t, "ic_warmth", "ic_warmth1", warmthGlyph);
        addPair(t, "ic_sharpness", "ic_sharpness1", sharpnessGlyph);
        addPair(t, "ic_saturation", "ic_saturation1", saturationGlyph);
        addPair(t, "ic_hue", "ic_hue1", hueGlyph);
        // The vignette's two names differ by their last letter, not by a "1".
        addPair(t, "ic_vignett", "ic_vignette", vignetteGlyph);
        t["ic_addimage"] = {addImageGlyph, kPlain};
        return t;
    }();
    return icons;
}

// Calls ink with pixel centres converted to design units and expects a straight colour and an
// alpha back. At size 48 the scale is 2, so the first pixel samples (1, 1).
Bitmap paint(int size, const std::function<void(float, float, Rgb&, float&)>& ink) {
    Bitmap out(size, size);
    const float scale = 96.0f / float(size);
    for (int y = 0; y < size; ++y) {
        uint8_t* p = out.row(y);
        for (int x = 0; x < size; ++x, p += 4) {
            Rgb color;
            float alpha = 0;
            ink((float(x) + 0.5f) * scale, (float(y) + 0.5f) * scale, color, alpha);
            const float a = saturate(alpha);
            // Colour is stored premultiplied by alpha: white at half coverage becomes 128 in all
            // four channels.
            p[0] = uint8_t(std::lround(saturate(color.r) * a * 255.0f));
            p[1] = uint8_t(std::lround(saturate(color.g) * a * 255.0f));
            p[2] = uint8_t(std::lround(saturate(color.b) * a * 255.0f));
            p[3] = uint8_t(std::lround(a * 255.0f));
        }
    }
    return out;
}

// A dark disc with a white cross, readable over any photo.
Bitmap closeMark(int size) {
    return paint(size, [](float x, float y, Rgb& color, float& alpha) {
        const float cross =
            std::min(sdf::segment(x, y, 32, 32, 64, 64), sdf::segment(x, y, 64, 32, 32, 64)) - 4.0f;
        // Serves as the blend weight from grey to white, not as opacity. The arms reach about 27
        // units from the centre, well inside the disc of radius 40, so the disc alone can set
        // alpha.
        const float white = sdf::coverage(cross);
        alpha = sdf::coverage(sdf::circle(x, y, 48, 48, 40));
        color =
            Rgb{kPlain.r + (kWhite.r - kPlain.r) * white, kPlain.g + (kWhite.g - kPlain.g) * white,
                kPlain.b + (kWhite.b - kPlain.b) * white};
    });
}

} // namespace

const std::vector<std::string>& EditorIcons::names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> n;
        // The map iterates in sorted order, so the list is alphabetical except for the close mark,
        // which is not in the table and is appended last.
        for (const auto& [name, entry] : table())
            n.push_back(name);
        n.push_back("ic_close");
        return n;
    }();
    return list;
}

Bitmap EditorIcons::render(const std::string& name, int size) {
    if (name == "ic_close") return closeMark(size);
    auto found = table().find(name);
    if (found == table().end()) return Bitmap();
    const Entry& entry = found->second;
    // Capturing the entry by reference is fine because it lives in the static table and paint
    // finishes with the callback before returning.
    return paint(size, [&entry](float x, float y, Rgb& color, float& alpha) {
        color = entry.color;
        alpha = sdf::coverage(entry.glyph(x, y));
    });
}

} // namespace duet::resgen
