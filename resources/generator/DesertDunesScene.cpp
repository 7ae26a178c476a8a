#include "resources/generator/DesertDunesScene.h"

#include "resources/generator/Gradient.h"
#include "resources/generator/LayerStack.h"
#include "resources/generator/Noise.h"
#include "resources/generator/Random.h"
#include "resources/generator/Skyline.h"
#include "resources/generator/Sun.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace duet::resgen {
namespace {

constexpr float kHorizon = 0.52f;

struct Dune {
    float base;       // lowest crest line, as a fraction of the height
    float relief;     // tallest crest above it
    float wavelength; // distance between crests, as a fraction of the height
    float haze;       // how much of the far air colour it takes
    float shear;      // how the slip-face edge slants down from each crest
    float seedOffset;
};

// Far to near. The near dunes are few and tall; the far ones ripple along the horizon.
constexpr Dune kDunes[] = {
    {0.525f, 0.030f, 0.22f, 0.50f, 0.7f, 0.0f},
    {0.575f, 0.070f, 0.38f, 0.34f, -0.8f, 7.0f},
    {0.680f, 0.120f, 0.62f, 0.18f, 0.9f, 13.0f},
    {0.960f, 0.280f, 1.10f, 0.02f, -0.6f, 19.0f},
};

// One dune's cross-section over a wavelength: a long windward rise, a sharp crest and a
// steep slip face, as the wind builds them.
float duneShape(float t) {
    constexpr float crest = 0.7f;
    if (t < crest) {
        float s = t / crest;
        return s * s * (2.2f - 1.2f * s); // still climbing at the crest, so it stays sharp
    }
    float s = (t - crest) / (1.0f - crest);
    return 1.0f - s * (2.0f - s); // steep at the top, easing into the trough
}

class DesertDunesPainter {
public:
    explicit DesertDunesPainter(FloatCanvas& canvas)
        : canvas_(canvas), w_(float(canvas.width())), h_(float(canvas.height())),
          noise_(41), moon_{.x = 0.78f * w_, .y = 0.16f * h_, .radius = 0.03f * h_, .unit = h_} {
        for (const Dune& dune : kDunes) {
            crests_.emplace_back(canvas.width(), [&](float x) { return crestY(dune, x, true); });
            shapes_.emplace_back(canvas.width(), [&](float x) { return crestY(dune, x, false); });
        }
    }

    void paint() {
        canvas_.paint([this](int x, int y, Rgb& p) {
            LayerStack layers;
            for (size_t i = std::size(kDunes); i-- > 0;)
                layers.add(crests_[i].coverage(x, y), [&] { return sand(i, x, y); });
            p = layers.over([&] { return sky(float(x) + 0.5f, float(y) + 0.5f); });
        });
    }

private:
    // With detail the crest carries small wind-blown wiggles; without, it is the smooth
    // form used for shading.
    float crestY(const Dune& dune, float x, bool detail) const {
        float u = x / h_;
        // Warping the phase bends the crests so neighbouring dunes differ.
        float phase = u / dune.wavelength + 0.7f * noise_.fbm(u * 1.3f + dune.seedOffset, 2) +
                      dune.seedOffset;
        float cell = std::floor(phase);
        float size = 0.45f + 0.55f * Random::hashUnit(uint32_t(int(cell) + 1000), 7, 41);
        float ripple = detail ? 0.03f * noise_.fbm(u * 12.0f, 3) : 0.0f;
        return h_ * (dune.base - dune.relief * (size * duneShape(phase - cell) + ripple));
    }

    Rgb sky(float px, float py) const {
        static const Gradient gradient{{0.00f, Rgb::hex(0x123a7e)},
                                       {0.20f, Rgb::hex(0x2c64ad)},
                                       {0.38f, Rgb::hex(0x6f9fcf)},
                                       {0.48f, Rgb::hex(0xb9d0de)},
                                       {0.52f, Rgb::hex(0xecd9bd)}};
        float v = py / h_;
        Rgb c = gradient.at(v);
        // Sunlight from beyond the left edge warms that side of the sky.
        float warm = std::exp(-length(px + 0.2f * w_, py - 0.35f * h_) / h_ * 2.0f);
        c = screen(c, Rgb::hex(0x9a6a3a) * warm * 0.6f);
        return mix(c, moonColor(px, py, c), moon_.disc(px, py));
    }

    // A waxing gibbous moon lit from the left, faint against the day sky.
    Rgb moonColor(float px, float py, Rgb behind) const {
        float dx = (px - moon_.x) / moon_.radius, dy = (py - moon_.y) / moon_.radius;
        float terminator = 0.45f * std::sqrt(std::max(0.0f, 1.0f - dy * dy));
        float lit = smoothstep(terminator + 0.08f, terminator - 0.08f, dx);
        float maria = noise_.fbm(dx * 1.5f + 50.0f, dy * 1.5f, 3);
        Rgb surface = mix(Rgb::hex(0xf4f1ea), Rgb::hex(0xd6d8e0), smoothstep(0.05f, 0.35f, maria));
        return mix(behind, surface, 0.85f * lit);
    }

    Rgb sand(size_t i, int x, int y) const {
        const Dune& dune = kDunes[i];
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        float depth = py - crests_[i].top(x);
        // The slip-face boundary runs down and sideways from each crest.
        float bend = depth * dune.shear * (1.0f + 1.5f * depth / h_);
        int sx = std::clamp(int(px + bend), 0, canvas_.width() - 1);
        float slope = shapes_[i].slope(sx);
        float body = noise_.fbm(px / h_ * 3.0f / dune.wavelength, py / h_ * 6.0f, 3);
        float lit = smoothstep(0.03f, -0.08f, slope + 0.05f * body);
        // Dune faces lit near the crest are brighter; the lower slopes settle into shade.
        float fall = smoothstep(0.0f, dune.relief * 1.5f * h_, depth);
        Rgb litSand = mix(Rgb::hex(0xfabb72), Rgb::hex(0xdc7e3c), 0.55f * fall + 0.2f * body);
        Rgb shadeSand = mix(Rgb::hex(0x925a52), Rgb::hex(0x553a50), 0.6f * fall);
        Rgb c = mix(shadeSand, litSand, lit);
        c = c * (1.0f - 0.08f * ripples(px, py, depth, dune) * lit);
        // A thin bright rim where the crest catches the sun.
        float rim = (1.0f - smoothstep(0.0f, 2.5f, depth)) * lit;
        c = mix(c, Rgb::hex(0xffe2b0), 0.5f * rim);
        return mix(c, Rgb::hex(0xe6c6a8), dune.haze);
    }

    // Wind ripples: fine wavy lines across the windward faces, finer with distance.
    float ripples(float px, float py, float depth, const Dune& dune) const {
        float scale = 0.6f / dune.wavelength;
        float wobble = noise_.fbm(px / h_ * 5.0f * scale, py / h_ * 5.0f * scale, 2);
        float phase = (depth / h_ * 90.0f + px / h_ * 10.0f + wobble * 6.0f) / scale;
        float ripple = 0.5f + 0.5f * std::sin(phase * 2.0f * std::numbers::pi_v<float>);
        return ripple * ripple * smoothstep(0.33f, 0.8f, dune.wavelength);
    }

    FloatCanvas& canvas_;
    float w_, h_;
    Noise noise_;
    Sun moon_;
    std::vector<Skyline> crests_, shapes_;
};

} // namespace

DesertDunesScene::DesertDunesScene(int width, int height)
    : SceneRenderer("stock_desert_dunes", width, height) {}

void DesertDunesScene::paint(FloatCanvas& canvas) const {
    DesertDunesPainter(canvas).paint();
}

} // namespace duet::resgen
