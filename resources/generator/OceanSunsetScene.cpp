#include "resources/generator/OceanSunsetScene.h"

#include "resources/generator/CoarseField.h"
#include "resources/generator/Gradient.h"
#include "resources/generator/LayerStack.h"
#include "resources/generator/Noise.h"
#include "resources/generator/Skyline.h"
#include "resources/generator/Sun.h"

#include <cmath>

namespace duet::resgen {
namespace {

// A fraction of the canvas height, measured from the top. The last colour stop in skyColor sits at
// the same 0.57, so the two have to move together.
constexpr float kHorizon = 0.57f;

class OceanSunsetPainter {
public:
    explicit OceanSunsetPainter(FloatCanvas& canvas)
        : canvas_(canvas), w_(float(canvas.width())), h_(float(canvas.height())),
          horizonY_(kHorizon * h_), noise_(23), sun_{.x = 0.46f * w_,
                                                     .y = horizonY_ - 0.028f * h_,
                                                     .radius = 0.036f * h_,
                                                     .unit = h_,
                                                     .core = Rgb::hex(0xfff0c8),
                                                     .halo = Rgb::hex(0xff9a4a),
                                                     .coreFalloff = 16.0f,
                                                     .haloFalloff = 3.2f,
                                                     .haloStrength = 0.7f},
          headland_(canvas.width(), [this](float x) { return headlandTop(x); }),
          clouds_(canvas.width(), int(horizonY_) + 8, 4),
          cloudLight_(canvas.width(), int(horizonY_) + 8, 4) {}

    void paint() {
        fillClouds();
        // Rounding up gives the row that the horizon crosses to the sky, so in sea() a pixel
        // centre is at least half a pixel below the horizon.
        int horizonRow = int(std::ceil(horizonY_));
        canvas_.paintRows(0, horizonRow, [this](int x, int y, Rgb& p) { p = above(x, y); });
        canvas_.paintRows(horizonRow, canvas_.height(),
                          [this](int x, int y, Rgb& p) { p = sea(x, y); });
    }

private:
    float headlandTop(float x) const {
        float u = x / w_;
        // A cliff rising from the sea on the right, with a rocky crest.
        float rise = smoothstep(0.70f, 0.86f, u);
        float crest = 0.004f * noise_.fbm(x / h_ * 30.0f, 4) + 0.01f * noise_.fbm(x / h_ * 6.0f, 3);
        // Left of u = 0.70 rise is 0 and the top lies half a pixel under the horizon; from 0.86 on
        // the cliff stands 90 pixels high on a 1200-pixel-high canvas, give or take the crest.
        return horizonY_ + 0.5f - rise * (0.075f * h_ + crest * h_);
    }

    float cloudDensity(float x, float y) const {
        float u = x / h_, v = y / h_;
        float warp = noise_.fbm(u * 2.0f, v * 4.0f, 2);
        float n = noise_.fbm(u * 1.1f + warp * 0.4f, v * 10.0f, 6, 0.6f);
        float band = smoothstep(0.04f, 0.16f, v) * (1.0f - smoothstep(0.40f, 0.52f, v));
        // Where band is 1, noise from -0.08 upwards starts a cloud and 0.22 makes it fully dense.
        // Multiplying by band once more clears the top of the sky and the strip just above the
        // horizon.
        return smoothstep(0.0f, 0.3f, n + 0.1f * band - 0.02f) * band;
    }
    void fillClouds() {
        clouds_.fill([this](float x, float y) { return cloudDensity(x, y); });
        cloudLight_.fill([this](float x, float y) {
            // The sun is below the clouds: their undersides catch the light.
            float step = 0.02f * h_;
            float below = cloudDensity(x + (sun_.x - x) * 0.02f, y + step);
            return saturate(0.3f + 2.5f * (cloudDensity(x, y) - below));
        });
    }

    Rgb skyColor(float px, float py) const {
        static const Gradient gradient{{0.00f, Rgb::hex(0x1b1f4b)}, {0.18f, Rgb::hex(0x38366e)},
                                       {0.34f, Rgb::hex(0x7d4b7c)}, {0.45f, Rgb::hex(0xd2705a)},
                                       {0.52f, Rgb::hex(0xf7a04c)}, {0.57f, Rgb::hex(0xffcf7e)}};
        float v = py / h_;
        Rgb c = gradient.at(v);
        // Away from the sun the sky near the horizon turns rose and violet.
        float away = smoothstep(0.1f, 0.9f, std::fabs(px - sun_.x) / w_);
        c = mix(c, c * Rgb::hex(0xd8b8e0), away * smoothstep(0.25f, 0.55f, v));
        return c;
    }

    Rgb cloudColor(float density, float light, float px, float py) const {
        float nearSun = std::exp(-sun_.distance(px, py) / h_ * 3.0f);
        Rgb dark = mix(Rgb::hex(0x3b2f58), Rgb::hex(0x7a4660), smoothstep(0.2f, 0.5f, py / h_));
        Rgb lit = mix(Rgb::hex(0xff8a6a), Rgb::hex(0xffd08a), nearSun);
        Rgb c = mix(dark, lit, saturate(light + 0.3f * nearSun));
        // Thin edges near the sun glow where the light shines through.
        return mix(c, Rgb::hex(0xfff0c0), nearSun * (1.0f - density) * 0.8f);
    }

    Rgb sky(float px, float py) const {
        Rgb c = skyColor(px, py);
        c = screen(c, sun_.glow(px, py));
        // The disc goes over the glow and the clouds over both, so clouds can cover the sun; the
        // factor 0.92 lets a little sky through even the densest cloud.
        c = mix(c, Rgb::hex(0xfff6dc), sun_.disc(px, py));
        float density = clouds_.at(px, py);
        return mix(c, cloudColor(density, cloudLight_.at(px, py), px, py), density * 0.92f);
    }

    Rgb cliff(int x, int y) const {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        float u = px / h_, v = py / h_;
        float rock = noise_.fbm(u * 40.0f, v * 25.0f, 3);
        Rgb c = mix(Rgb::hex(0x231a2e), Rgb::hex(0x3d2a3c), 0.5f + rock);
        // Rim light along the crest facing the sun.
        float rim = 1.0f - smoothstep(0.0f, 0.006f * h_, py - headland_.top(x));
        return mix(c, Rgb::hex(0xb86a4e), 0.6f * rim);
    }

    Rgb above(int x, int y) const {
        LayerStack layers;
        layers.add(headland_.coverage(x, y), [&] { return cliff(x, y); });
        return layers.over([&] { return sky(float(x) + 0.5f, float(y) + 0.5f); });
    }

    // Wave slopes on the sea plane seen from a camera one unit above it: distance is
    // h / below, so the waves keep their size on the water and crowd towards the horizon.
    float waves(float px, float below) const {
        float distance = h_ / below;
        float across = (px - 0.5f * w_) / below;
        float n = noise_.fbm(across * 2.2f, distance * 8.0f, 4, 0.55f);
        return n * mix(0.35f, 1.0f, smoothstep(0.0f, 0.25f * h_, below));
    }

    Rgb sea(int x, int y) const {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        // At least 1 in the first sea row, which keeps the divisions in waves() finite; in the
        // bottom row near reaches 1.
        float below = py - horizonY_ + 0.5f;
        float near = below / (h_ - horizonY_);
        float wave = waves(px, below);
        // Each wave facet mirrors a different height of sky: that is what draws the waves.
        float tilt = wave * (4.0f + below * 0.3f);
        // Both signs of tilt move the sample up the sky, by 2.5 times a positive tilt and by half
        // of a negative one: a wave of 0.2 with below = 100 gives a tilt of 6.8 and a shift of 17
        // pixels. The clamp keeps the sample inside the rows painted before the sea.
        float mirrorY = std::clamp(2.0f * horizonY_ - py - std::fabs(tilt) * 1.5f - tilt, 0.0f,
                                   horizonY_ - 1.0f);
        Rgb reflected = canvas_.sample(px + tilt * 0.3f, mirrorY);
        Rgb deep = mix(Rgb::hex(0x4a2f55), Rgb::hex(0x141533), smoothstep(0.0f, 1.0f, near));
        Rgb c = mix(deep, reflected, mix(0.85f, 0.45f, std::sqrt(near)));

        // The sun's path: a soft column of reflected glow and the glitter of wave facets.
        float spread = sun_.radius * 0.9f + below * 0.28f;
        float across = (px - sun_.x) / spread;
        float path = std::exp(-across * across);
        Rgb pathGlow = Rgb::hex(0xffa850) * (0.45f * path * std::exp(-near * 1.2f));
        float facet =
            noise_.gradient(px / h_ * 160.0f * (0.25f + near), py / h_ * 400.0f * (0.15f + near));
        float glitter = smoothstep(0.5f - 0.35f * path, 0.85f, facet + wave * 0.8f) * path;
        c = screen(c, pathGlow);
        return screen(c, Rgb::hex(0xffe6a8) * (glitter * 1.3f));
    }

    // Members are initialised in the order they are declared: sun_, the cloud fields and the
    // headlandTop callback depend on w_, h_, horizonY_ or noise_, so those must stay ahead of
    // them.
    FloatCanvas& canvas_;
    float w_, h_, horizonY_;
    Noise noise_;
    Sun sun_;
    Skyline headland_;
    CoarseField clouds_, cloudLight_;
};

} // namespace

OceanSunsetScene::OceanSunsetScene(int width, int height)
    : SceneRenderer("stock_ocean_sunset", width, height) {}

void OceanSunsetScene::paint(FloatCanvas& canvas) const {
    OceanSunsetPainter(canvas).paint();
}

} // namespace duet::resgen
