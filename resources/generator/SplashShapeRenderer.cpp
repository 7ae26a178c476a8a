#include "resources/generator/SplashShapeRenderer.h"

#include "resources/generator/Random.h"
#include "resources/generator/Sdf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace duet::resgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The border's width as a share of the picture's side.
constexpr float kBorderShare = 0.025f;

using Radius = std::function<float(float angle)>;

// A star-shaped outline given by its radius at each angle: the distance along the ray,
// divided by the slope of the outline so the edge ramp stays about one pixel wide.
float polar(float x, float y, const Radius& radius) {
    // With y pointing down, an angle of -pi/2 is the top of the picture; the outlines below add
    // pi/2 to start there.
    const float rho = std::sqrt(x * x + y * y), angle = std::atan2(y, x);
    const float r = radius(angle), h = 1e-3f;
    // A central difference, so radius is evaluated three times for each pixel.
    const float slope = (radius(angle + h) - radius(angle - h)) / (2 * h);
    // Near the centre the ray's slope says nothing about the edge, so the radius scales it.
    const float at = std::max({rho, r, 1e-2f});
    // Where the outline runs at 45 degrees to the ray, slope equals the radius and the distance
    // along the ray is divided by the square root of 2.
    return (rho - r) / std::sqrt(1 + (slope * slope) / (at * at));
}

float star(float x, float y, int points, float inner, float outer) {
    return polar(x, y, [=](float a) {
        // t runs from 0 to 1 between neighbouring points, with t = 0 at the top. Angles before the
        // top would make fmod negative, which the added 100 prevents without changing the
        // fraction. The radius is outer at t = 0 and inner at t = 0.5; the power above 1 makes the
        // points slimmer than a linear ramp would.
        float t = std::fmod((a + kPi / 2) * float(points) / (2 * kPi) + 100.0f, 1.0f);
        return inner + (outer - inner) * std::pow(std::fabs(2 * t - 1), 1.6f);
    });
}

float flower(float x, float y, int petals, float core, float petal) {
    return polar(x, y, [=](float a) {
        // The absolute cosine peaks once per petal, the first at the top, and the radius swings
        // between core and core + petal.
        return core + petal * std::fabs(std::cos(float(petals) * (a + kPi / 2) / 2));
    });
}

// An ink splat: a wobbling blob with droplets thrown around it, different for each seed.
float splat(float x, float y, uint64_t seed) {
    // The generator restarts for every pixel, so all pixels see the same blob and droplets.
    // Changing the order or number of draws changes every splat.
    Random random(seed);
    std::array<float, 4> amp, phase;
    // Whole-number frequencies make the outline meet itself where the angle wraps from pi to -pi.
    std::array<int, 4> freq = {3, 5, 7, 11};
    for (size_t i = 0; i < amp.size(); ++i) {
        // Four amplitudes of at most 0.09 keep the radius between 0.19 and 0.91, inside the
        // picture.
        amp[i] = random.range(0.02f, 0.09f);
        phase[i] = random.range(0.0f, 2 * kPi);
    }
    float d = polar(x, y, [&](float a) {
        float r = 0.55f;
        for (size_t i = 0; i < amp.size(); ++i)
            r += amp[i] * std::sin(float(freq[i]) * a + phase[i]);
        return r;
    });
    // Three to six droplets, each united with the blob by taking the smaller distance.
    const int drops = 3 + int(random.next() % 4);
    for (int i = 0; i < drops; ++i) {
        const float a = random.range(0.0f, 2 * kPi), at = random.range(0.74f, 0.88f);
        d = std::min(
            d, sdf::circle(x, y, at * std::cos(a), at * std::sin(a), random.range(0.04f, 0.09f)));
    }
    return d;
}

// The well-known exact heart, point down, its y axis pointing up.
float heart(float x, float y) {
    constexpr float scale = 1.45f;
    // The absolute value mirrors one half onto the other, and y is flipped so that the heart's
    // point, the formula's origin, lands at y = 0.72.
    float px = std::fabs(x) / scale, py = (0.72f - y) / scale;
    float d;
    // Beyond this line the nearest edge is the round lobe; before it, the nearest is either the
    // notch at (0, 1) or the straight flank along px = py.
    if (py + px > 1.0f) {
        d = length(px - 0.25f, py - 0.75f) - std::sqrt(2.0f) / 4;
    } else {
        // m is the foot of the perpendicular on the flank, held at 0 so that it does not run past
        // the point of the heart.
        const float m = 0.5f * std::max(px + py, 0.0f);
        d = std::sqrt(std::min((px * px + (py - 1) * (py - 1)),
                               (px - m) * (px - m) + (py - m) * (py - m))) *
            (px - py > 0 ? 1.0f : -1.0f);
    }
    // The input was divided by scale, so the distance is multiplied back to match the other
    // shapes' units.
    return d * scale;
}

float cloud(float x, float y) {
    const float circles[][3] = {{-0.45f, 0.15f, 0.3f},
                                {-0.1f, -0.15f, 0.4f},
                                {0.35f, -0.05f, 0.33f},
                                {0.55f, 0.25f, 0.22f},
                                {0.0f, 0.25f, 0.3f}};
    float d = 1e9f;
    for (const auto& c : circles)
        d = std::min(d, sdf::circle(x, y, c[0], c[1], c[2]));
    return d;
}

// A circle for the belly, united with a triangle whose tip points up.
float drop(float x, float y) {
    const float round = sdf::circle(x, y, 0, 0.3f, 0.5f);
    const float tip = sdf::triangle(x, y, 0, -0.85f, -0.46f, 0.12f, 0.46f, 0.12f);
    return std::min(round, tip);
}

// radius is the distance from the centre to a side, not to a corner: a square of 0.6 has its
// corners at about 0.85. The largest distance over all sides intersects their half-planes.
float regularPolygon(float x, float y, int sides, float radius, float rotation) {
    float d = -1e9f;
    for (int i = 0; i < sides; ++i) {
        const float a = rotation + 2 * kPi * float(i) / float(sides);
        d = std::max(d, x * std::cos(a) + y * std::sin(a) - radius);
    }
    return d;
}

float plus(float x, float y) {
    return std::min(sdf::roundedBox(x, y, 0, 0, 0.75f, 0.25f, 0.1f),
                    sdf::roundedBox(x, y, 0, 0, 0.25f, 0.75f, 0.1f));
}

float butterfly(float x, float y) {
    return polar(x, y, [](float a) {
        // The butterfly curve's wings, kept smooth and inside the picture.
        float r = std::exp(std::cos(a)) - 1.6f * std::cos(4 * a) + std::pow(std::sin(a / 12), 5.0f);
        // The absolute value turns negative stretches of the curve into small lobes. At pi/4 r is
        // about 3.6, giving a radius near 0.69; at pi it is about -1.2, giving 0.38.
        return 0.22f + 0.13f * std::fabs(r);
    });
}

float shapeDistance(int number, float x, float y) {
    switch (number) {
    case 1:
        return sdf::circle(x, y, 0, 0, 0.8f);
    case 2:
        return heart(x, y);
    case 3:
        return star(x, y, 5, 0.38f, 0.9f);
    case 4:
        return star(x, y, 6, 0.48f, 0.88f);
    case 5:
        return star(x, y, 8, 0.6f, 0.88f);
    case 6:
        return flower(x, y, 5, 0.4f, 0.48f);
    case 7:
        return flower(x, y, 8, 0.45f, 0.42f);
    case 8:
        return star(x, y, 16, 0.62f, 0.9f);
    case 15:
        return drop(x, y);
    case 16:
        return cloud(x, y);
    case 17:
        // Negating a circle's distance swaps inside and outside, so the maximum cuts the second
        // disc out and leaves a crescent.
        return std::max(sdf::circle(x, y, 0, 0, 0.8f), -sdf::circle(x, y, 0.35f, -0.2f, 0.65f));
    case 18:
        // The overlap of two discs: a lens from x = -0.4 to 0.4.
        return std::max(sdf::circle(x, y, -0.45f, 0, 0.85f), sdf::circle(x, y, 0.45f, 0, 0.85f));
    case 19:
        return regularPolygon(x, y, 6, 0.82f, 0);
    case 20:
        return regularPolygon(x, y, 3, 0.42f, kPi / 2) - 0.12f;
    case 21:
        return regularPolygon(x, y, 4, 0.6f, kPi / 4);
    case 22:
        return plus(x, y);
    case 23:
        return butterfly(x, y);
    case 24:
        return polar(x, y, [](float a) { return 0.68f + 0.14f * std::sin(3 * a); });
    case 25:
        return flower(x, y, 4, 0.3f, 0.55f);
    case 26:
        return flower(x, y, 12, 0.55f, 0.3f);
    case 27:
        return star(x, y, 4, 0.22f, 0.92f);
    case 30: // a tilted ellipse
        return polar(x, y, [](float a) {
            // Half axes of 0.88 and 0.5, turned by 0.6 radians so that the long one descends to
            // the right.
            const float c = std::cos(a - 0.6f) / 0.88f, s = std::sin(a - 0.6f) / 0.5f;
            return 1 / std::sqrt(c * c + s * s);
        });
    default: // 9 to 14, 28 and 29: eight different ink splats
        return splat(x, y, uint64_t(number) * 7919u + 17u);
    }
}

} // namespace

std::string SplashShapeRenderer::name(int number) {
    static const char* const names[count] = {"Circle",
                                             "Heart",
                                             "Five-pointed star",
                                             "Six-pointed star",
                                             "Eight-pointed star",
                                             "Five-petal flower",
                                             "Eight-petal flower",
                                             "Sunburst",
                                             "Ink splat 1",
                                             "Ink splat 2",
                                             "Ink splat 3",
                                             "Ink splat 4",
                                             "Ink splat 5",
                                             "Ink splat 6",
                                             "Drop",
                                             "Cloud",
                                             "Crescent moon",
                                             "Lens",
                                             "Hexagon",
                                             "Triangle",
                                             "Diamond",
                                             "Plus",
                                             "Butterfly",
                                             "Trefoil",
                                             "Four-petal flower",
                                             "Twelve-petal flower",
                                             "Four-pointed star",
                                             "Ink splat 7",
                                             "Ink splat 8",
                                             "Oval"};
    return number >= 1 && number <= count ? names[number - 1] : std::string();
}

std::string SplashShapeRenderer::namesText() {
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += name(n) + "\n";
    return text;
}

std::string SplashShapeRenderer::fileName(int number, bool mask) {
    return "s" + std::to_string(number) + (mask ? "-mask.png" : "-border.png");
}

SplashShapeRenderer::SplashShapeRenderer(int number, int size) : number_(number), size_(size) {}

float SplashShapeRenderer::distance(float px, float py) const {
    const float half = float(size_) / 2;
    // At size 200 half is 100, so a circle of radius 0.8 becomes 80 pixels. Without the final
    // factor the edge ramp would spread over the whole picture.
    return shapeDistance(number_, px / half - 1, py / half - 1) * half;
}

Bitmap SplashShapeRenderer::mask() const {
    Bitmap out(size_, size_);
    for (int y = 0; y < size_; ++y) {
        uint8_t* p = out.row(y);
        for (int x = 0; x < size_; ++x, p += 4) {
            const auto a = uint8_t(
                std::lround(255.0f * sdf::coverage(distance(float(x) + 0.5f, float(y) + 0.5f))));
            p[0] = p[1] = p[2] = p[3] = a;
        }
    }
    return out;
}

Bitmap SplashShapeRenderer::border() const {
    Bitmap out(size_, size_);
    // At size 200 the band is 5 pixels wide: a pixel 2 inside the edge gets max(-2, -3) = -2 and
    // is covered, one 6 inside gets max(-6, 1) = 1 and stays clear.
    const float width = kBorderShare * float(size_);
    for (int y = 0; y < size_; ++y) {
        uint8_t* p = out.row(y);
        for (int x = 0; x < size_; ++x, p += 4) {
            const float d = distance(float(x) + 0.5f, float(y) + 0.5f);
            // A band just inside the edge: inside the shape, and within `width` of its edge.
            const float band = std::max(d, -(d + width));
            const auto a = uint8_t(std::lround(255.0f * sdf::coverage(band)));
            p[0] = p[1] = p[2] = p[3] = a;
        }
    }
    return out;
}

} // namespace duet::resgen
