#include "resources/generator/AlpineLakeScene.h"

#include "resources/generator/CoarseField.h"
#include "resources/generator/Gradient.h"
#include "resources/generator/LayerStack.h"
#include "resources/generator/MountainRange.h"
#include "resources/generator/Noise.h"
#include "resources/generator/Skyline.h"
#include "resources/generator/Sun.h"
#include "resources/generator/TreeLine.h"

#include <cmath>

namespace duet::resgen {
namespace {

constexpr float kShore = 0.64f; // the lake's far edge, as a fraction of the height

// The last gradient stop sits at 0.64, the same fraction as kShore, so the warm end of the sky
// meets the far edge of the lake.
Rgb sky(float v, float cloud, float cloudLight) {
    static const Gradient gradient{{0.00f, Rgb::hex(0x2c4a80)},
                                   {0.22f, Rgb::hex(0x5479b0)},
                                   {0.42f, Rgb::hex(0xa3b5cc)},
                                   {0.54f, Rgb::hex(0xeacba6)},
                                   {0.64f, Rgb::hex(0xf6b77c)}};
    Rgb base = gradient.at(v);
    Rgb cloudColor = mix(Rgb::hex(0x8a86a8), Rgb::hex(0xffcfa6), cloudLight);
    return mix(base, cloudColor, cloud);
}

class AlpineLakePainter {
public:
    explicit AlpineLakePainter(FloatCanvas& canvas)
        : canvas_(canvas), w_(float(canvas.width())), h_(float(canvas.height())),
          shoreY_(kShore * h_),
          noise_(7), sun_{.x = 0.70f * w_, .y = 0.47f * h_, .radius = 0, .unit = h_},
          peaks_(
              canvas.width(), canvas.height(), [this](float x) { return peakTop(x); }, peakStyle()),
          range_(
              canvas.width(), canvas.height(), [this](float x) { return rangeTop(x); },
              rangeStyle()),
          hills_(canvas.width(), [this](float x) { return hillTop(x); }),
          shore_(canvas.width(), [this](float x) { return shoreTop(x); }),
          clouds_(canvas.width(), int(shoreY_) + 8, 4),
          cloudLight_(canvas.width(), int(shoreY_) + 8, 4),
          ripples_(canvas.width(), canvas.height() - int(shoreY_) + 8, 2) {}

    void paint() {
        fillClouds();
        fillRipples();
        // Both calls split at the same rounded-up row, so no row is painted twice or left out.
        canvas_.paintRows(0, int(std::ceil(shoreY_)),
                          [this](int x, int y, Rgb& p) { p = land(x, y); });
        canvas_.paintRows(int(std::ceil(shoreY_)), canvas_.height(),
                          [this](int x, int y, Rgb& p) { p = lake(x, y); });
    }

private:
    // The baseline and relief repeat the 0.55 and 0.36 of peakTop(), and rangeStyle() repeats
    // those of rangeTop(), so reshaping a ridge touches both places.
    static MountainRange::Style peakStyle() {
        return {.rockLit = Rgb::hex(0xd08a62),
                .rockShade = Rgb::hex(0x4f5677),
                .snowLit = Rgb::hex(0xffe4c8),
                .snowShade = Rgb::hex(0x9eaed2),
                .snowDepth = 0.015f,
                .snowGrowth = 0.08f,
                .baseline = 0.55f,
                .relief = 0.36f,
                .detail = 1.0f,
                .seed = 11};
    }
    static MountainRange::Style rangeStyle() {
        return {.rockLit = Rgb::hex(0x9a7260),
                .rockShade = Rgb::hex(0x333d5a),
                .snowLit = Rgb::hex(0xf3e0cf),
                .snowShade = Rgb::hex(0x8696bd),
                .snowDepth = -0.01f,
                .snowGrowth = 0.03f,
                .baseline = 0.565f,
                .relief = 0.13f,
                .detail = 1.6f,
                .seed = 12};
    }

    float peakTop(float x) const {
        constexpr int octaves = 6;
        float u = x / h_;
        float ridge = noise_.ridged(u * 1.6f + 3.1f, octaves, 0.48f);
        // A broad envelope keeps the highest peaks left of the sun and lets the sun sit
        // in a lower saddle.
        float envelope = 0.65f + 0.35f * std::cos((u / (w_ / h_) - 0.36f) * 4.2f);
        // Rows count downwards, so a larger ridge value means a higher summit. The envelope is 1.0
        // at 36% of the width and about 0.70 at the sun's 70%.
        return h_ * (0.55f - 0.36f * ridge * envelope);
    }
    float rangeTop(float x) const {
        float u = x / h_;
        float envelope = 0.55f + 0.45f * std::sin(u * 2.3f + 1.0f);
        return h_ * (0.565f - 0.13f * envelope * noise_.ridged(u * 2.6f + 11.0f, 5, 0.5f));
    }
    // The tree line is built once in the pixels of a 1200-row canvas and scaled here: at 600 rows
    // the scale is 0.5, so x is doubled going in and the tree height halved coming out.
    float hillTop(float x) const {
        static const TreeLine trees(0.006f * 1200.0f, 0.018f * 1200.0f, 21);
        float u = x / h_;
        float scale = h_ / 1200.0f;
        return h_ * (0.60f - 0.035f * (0.5f + noise_.fbm(u * 2.5f + 40.0f, 4))) -
               scale * trees.height(x / scale);
    }
    // The noise is clamped so that it can only lift the bank, whose base stays at least 1.2% of
    // the height above the shore line, about 14 rows at 1200.
    float shoreTop(float x) const {
        static const TreeLine trees(0.009f * 1200.0f, 0.045f * 1200.0f, 33);
        float u = x / h_;
        float scale = h_ / 1200.0f;
        return h_ * (kShore - 0.012f - 0.02f * std::max(0.0f, noise_.fbm(u * 1.7f + 70.0f, 3))) -
               scale * trees.height(x / scale);
    }

    void fillClouds() {
        clouds_.fill([this](float x, float y) { return cloudDensity(x, y); });
        // Light arrives from the sun's side: a cloud is bright where its density falls
        // towards the sun.
        cloudLight_.fill([this](float x, float y) {
            float dx = sun_.x - x, dy = sun_.y - y;
            // The small constant keeps the division below finite at the sun's own position.
            float len = length(dx, dy) + 1e-3f;
            float step = 0.03f * h_;
            float ahead = cloudDensity(x + dx / len * step, y + dy / len * step);
            float near = std::exp(-len / h_ * 1.6f);
            return saturate(0.35f + 2.2f * (cloudDensity(x, y) - ahead) + 0.6f * near);
        });
    }
    // The noise varies about four times faster down than across, which draws the clouds out into
    // streaks. The band is zero above 2% and below 46% of the height, and full between 14% and
    // 30%.
    float cloudDensity(float x, float y) const {
        float u = x / h_, v = y / h_;
        float n = noise_.fbm(u * 1.3f + 5.0f, v * 5.5f, 6, 0.55f);
        float band = smoothstep(0.02f, 0.14f, v) * (1.0f - smoothstep(0.30f, 0.46f, v));
        return smoothstep(0.02f, 0.35f, n + 0.12f * band - 0.08f) * band * 0.85f;
    }
    void fillRipples() {
        ripples_.fill([this](float x, float y) {
            // Adding 1 keeps z finite in the first row. At 1200 rows z is 1200 there and 12 at y =
            // 99; the cap of 40 limits only the crosswise frequency.
            float depth = y + 1.0f; // rows below the shore line
            float z = h_ / depth;   // perspective: far water squeezes the waves
            return noise_.fbm(x / h_ * 14.0f * std::min(z, 40.0f) * 0.1f, z * 0.9f, 3);
        });
    }

    // Each ridge fades into the valley mist towards its foot; `pooling` is how much mist
    // lies in the valley below it.
    float haze(float y, float top, float amount, float pooling = 0.55f) const {
        // With amount 0.36 and the default pooling, the haze runs from 0.36 near the crest to 0.36
        // + 0.64 * 0.55 = 0.71 at the foot.
        float foot = smoothstep(top + 0.02f * h_, top + 0.16f * h_, y);
        return saturate(amount + (1.0f - amount) * pooling * foot);
    }

    Rgb land(int x, int y) const {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        Rgb mist = mix(Rgb::hex(0xb9bccb), Rgb::hex(0xefc39c),
                       std::exp(-std::fabs(px - sun_.x) / h_ * 2.2f));
        // Layers go in from front to back, shore trees first; the sky shows where they leave gaps.
        LayerStack layers;
        layers.add(shore_.coverage(x, y),
                   [&] { return forest(px, py, shore_.top(x), 0.10f, mist); });
        // tanh squeezes the slope into the -1..1 range that forest() expects.
        layers.add(hills_.coverage(x, y), [&] {
            return forest(px, py, hills_.top(x), 0.22f, mist, std::tanh(hills_.slope(x) * 8.0f));
        });
        layers.add(range_.edge().coverage(x, y), [&] { return rangeColor(x, y, mist); });
        layers.add(peaks_.edge().coverage(x, y), [&] {
            return mix(peaks_.color(x, y), mist, haze(py, peaks_.edge().top(x), 0.36f));
        });
        return layers.over([&] {
            Rgb c = sky(py / h_, clouds_.at(px, py), cloudLight_.at(px, py));
            return screen(c, sun_.glow(px, py));
        });
    }

    Rgb rangeColor(int x, int y, Rgb mist) const {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        float top = range_.edge().top(x);
        Rgb c = range_.color(x, y);
        // Forest climbs the lower slopes in uneven tongues.
        float treeLine = 0.03f * h_ + 0.03f * h_ * noise_.fbm(px / h_ * 9.0f, py / h_ * 3.0f, 3);
        // With zero noise the trees start 36 rows below the crest at 1200 rows, and the change
        // from rock takes about 5 more. The forest call passes a haze amount of 0 because the last
        // mix veils rock and trees together.
        float woods = smoothstep(treeLine, treeLine + 0.004f * h_, py - top);
        c = mix(c, forest(px, py, top + treeLine, 0.0f, mist), woods);
        return mix(c, mist, haze(py, top, 0.26f));
    }

    // Conifer forest; `facing` (-1..1) is how much the slope turns towards the sun.
    Rgb forest(float px, float py, float top, float hazeAmount, Rgb mist, float facing = 0) const {
        float u = px / h_, v = py / h_;
        float canopy = noise_.fbm(u * 60.0f, v * 60.0f, 3);
        Rgb c = mix(Rgb::hex(0x132219), Rgb::hex(0x2c4630), 0.5f + canopy);
        c = mix(c, Rgb::hex(0x6d6a34), 0.35f * smoothstep(-0.1f, 0.6f, facing));
        // The tops of the trees catch the last light.
        c = mix(c, Rgb::hex(0x8a7238), 0.5f * (1.0f - smoothstep(top, top + 0.01f * h_, py)));
        return mix(c, mist, haze(py, top, hazeAmount, 0.2f));
    }

    Rgb lake(int x, int y) const {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        float below = py - shoreY_;
        float ripple = ripples_.at(px, below);
        float spread = 0.6f + below * 0.05f;
        // The mirror row is 2 * shoreY_ - py: with the shore at 768, row 868 reads row 668, which
        // is already painted. Ripples push the sample further aside the nearer the water is to the
        // viewer.
        Rgb reflected =
            canvas_.sample(px + ripple * spread * 1.5f, 2.0f * shoreY_ - py + ripple * spread);
        float near = smoothstep(0.0f, h_ - shoreY_, below);
        Rgb water = mix(Rgb::hex(0x1d3440), Rgb::hex(0x0f1d26), near);
        // Water reflects more at grazing angles, so the far lake mirrors the sky.
        float reflectance = mix(0.92f, 0.5f, near);
        Rgb c = mix(water, reflected * 0.96f, reflectance);
        // Wind lines: where the ripples tilt towards the sky they show its pale colour.
        float sheen = smoothstep(0.22f, 0.3f, ripple) * (1.0f - near) * 0.25f;
        return mix(c, Rgb::hex(0xd9cdc6), sheen);
    }

    FloatCanvas& canvas_;
    float w_, h_, shoreY_;
    Noise noise_;
    Sun sun_;
    MountainRange peaks_, range_;
    Skyline hills_, shore_;
    CoarseField clouds_, cloudLight_, ripples_;
};

} // namespace

AlpineLakeScene::AlpineLakeScene(int width, int height)
    : SceneRenderer("stock_alpine_lake", width, height) {}

void AlpineLakeScene::paint(FloatCanvas& canvas) const {
    AlpineLakePainter(canvas).paint();
}

} // namespace duet::resgen
