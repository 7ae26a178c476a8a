#include "resources/generator/VideoEditorIcons.h"

#include "resources/generator/Sdf.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace duet::resgen {
namespace {

constexpr float kStroke = 5.0f;

// Ink of one grey level wherever `distance` (in design units) is inside, with a one-unit
// soft edge, premultiplied.
Bitmap glyph(int size, float grey, const std::function<float(float, float)>& distance) {
    Bitmap out(size, size);
    const float unit = 96.0f / float(size);
    for (int y = 0; y < size; ++y) {
        uint8_t* p = out.row(y);
        for (int x = 0; x < size; ++x, p += 4) {
            const float d = distance((float(x) + 0.5f) * unit, (float(y) + 0.5f) * unit) / unit;
            const float a = sdf::coverage(d);
            p[0] = p[1] = p[2] = uint8_t(std::lround(grey * a * 255.0f));
            p[3] = uint8_t(std::lround(a * 255.0f));
        }
    }
    return out;
}

float line(float x, float y, float ax, float ay, float bx, float by) {
    return sdf::segment(x, y, ax, ay, bx, by) - 0.5f * kStroke;
}

float play(float x, float y) {
    return sdf::triangle(x, y, 30.0f, 18.0f, 30.0f, 78.0f, 80.0f, 48.0f);
}

// Two overlapping rings: two clips on top of each other.
float blend(float x, float y) {
    return std::min(sdf::stroke(sdf::circle(x, y, 36.0f, 48.0f, 24.0f), kStroke),
                    sdf::stroke(sdf::circle(x, y, 60.0f, 48.0f, 24.0f), kStroke));
}

// Two frames in a row joined by an arrow: clips one after the other.
float merge(float x, float y) {
    const float left =
        sdf::stroke(sdf::roundedBox(x, y, 22.0f, 48.0f, 14.0f, 20.0f, 4.0f), kStroke);
    const float right =
        sdf::stroke(sdf::roundedBox(x, y, 74.0f, 48.0f, 14.0f, 20.0f, 4.0f), kStroke);
    const float arrow =
        std::min({line(x, y, 40.0f, 48.0f, 56.0f, 48.0f), line(x, y, 49.0f, 41.0f, 56.0f, 48.0f),
                  line(x, y, 49.0f, 55.0f, 56.0f, 48.0f)});
    return std::min({left, right, arrow});
}

// Two arrows going opposite ways: swap a clip for another.
float replace(float x, float y) {
    return std::min({line(x, y, 18.0f, 34.0f, 74.0f, 34.0f), line(x, y, 64.0f, 24.0f, 76.0f, 34.0f),
                     line(x, y, 64.0f, 44.0f, 76.0f, 34.0f), line(x, y, 22.0f, 62.0f, 78.0f, 62.0f),
                     line(x, y, 32.0f, 52.0f, 20.0f, 62.0f),
                     line(x, y, 32.0f, 72.0f, 20.0f, 62.0f)});
}

// A cross in a ring, small enough to sit in a tile's corner.
float closeMark(float x, float y) {
    return std::min({sdf::stroke(sdf::circle(x, y, 48.0f, 48.0f, 38.0f), 2 * kStroke),
                     line(x, y, 32.0f, 32.0f, 64.0f, 64.0f),
                     line(x, y, 64.0f, 32.0f, 32.0f, 64.0f)});
}

// A dashed rounded frame around a plus: the empty tile that waits for a new clip.
float addImage(float x, float y) {
    const float frame = sdf::stroke(sdf::roundedBox(x, y, 48.0f, 48.0f, 38.0f, 38.0f, 10.0f), 3.0f);
    const float dashes = std::sin((x + y) * 0.35f) < 0 ? 2.0f : frame;
    const float plus =
        std::min(line(x, y, 32.0f, 48.0f, 64.0f, 48.0f), line(x, y, 48.0f, 32.0f, 48.0f, 64.0f));
    return std::min(std::max(frame, dashes), plus);
}

} // namespace

const std::vector<VideoEditorIcons::Icon>& VideoEditorIcons::all() {
    static const std::vector<Icon> icons = [] {
        std::vector<Icon> list;
        // The tools sit on the light tool bar; the rest over pictures and dark panels.
        for (auto [name, shape, grey] :
             std::initializer_list<std::tuple<const char*, float (*)(float, float), float>>{
                 {"play.fill", play, 1.0f},
                 {"ic_blend", blend, 0.23f},
                 {"ic_merge", merge, 0.23f},
                 {"ic_replace", replace, 0.23f},
                 {"ic_close", closeMark, 1.0f},
                 {"ic_addimage", addImage, 1.0f}})
            // Copied by name: clang before 16 cannot capture a structured binding itself.
            list.push_back({name, [shape = shape, grey = grey](int size) {
                                return glyph(size, grey, shape);
                            }});
        return list;
    }();
    return icons;
}

} // namespace duet::resgen
