#include "resources/generator/LavenderFieldScene.h"

#include "resources/generator/CoarseField.h"
#include "resources/generator/Gradient.h"
#include "resources/generator/LayerStack.h"
#include "resources/generator/Noise.h"
#include "resources/generator/Random.h"
#include "resources/generator/ShapeMask.h"
#include "resources/generator/Skyline.h"
#include "resources/generator/Sun.h"

#include <cmath>

namespace duet::resgen {
namespace {

constexpr float kHorizon = 0.50f;
constexpr float kRowWidth = 0.72f; // share of each row the bushes cover

// The share of a pixel covered by bushes, for rows at unit spacing seen through a pixel
// footprint `filter` wide (in rows). Far rows get finer than a pixel: integrating the
// stripe over the footprint turns them into their average instead of moire.
float rowCover(float r, float filter) {
    auto integral = [](float v) {
        float whole = std::floor(v);
        float part = v - whole;
        return whole * kRowWidth + std::clamp(part - (1.0f - kRowWidth) * 0.5f, 0.0f, kRowWidth);
    };
    filter = std::max(filter, 1e-3f);
    return (integral(r + 0.5f * filter) - integral(r - 0.5f * filter)) / filter;
}

class LavenderFieldPainter {
public:
    explicit LavenderFieldPainter(FloatCanvas& canvas)
        : canvas_(canvas), w_(float(canvas.width())), h_(float(canvas.height())),
          unit_(std::min(w_, h_)), horizonY_(kHorizon * h_), vanishX_(0.42f * w_),
          noise_(131), sun_{.x = 0.76f * w_,
                            .y = horizonY_ - 0.045f * h_,
                            .radius = 0.028f * h_,
                            .unit = unit_,
                            .core = Rgb::hex(0xfff0c8),
                            .halo = Rgb::hex(0xffa860),
                            .coreFalloff = 12.0f,
                            .haloFalloff = 2.6f,
                            .haloStrength = 0.55f},
          hills_(canvas.width(), [this](float x) { return hillTop(x, false); }),
          farHills_(canvas.width(), [this](float x) { return hillTop(x, true); }),
          rise_(canvas.width(), [this](float x) { return riseTop(x); }),
          clouds_(canvas.width(), int(horizonY_) + 8, 4), tree_(canvas.width(), canvas.height()) {}

    void paint() {
        clouds_.fill([this](float x, float y) {
            float u = x / unit_, v = y / unit_;
            float n = noise_.fbm(u * 1.2f, v * 6.0f, 5, 0.55f);
            return smoothstep(0.05f, 0.35f, n) * smoothstep(0.05f, 0.15f, v) *
                   (1.0f - smoothstep(0.3f, 0.42f, v));
        });
        growTree();
        canvas_.paint([this](int x, int y, Rgb& p) { p = shade(x, y); });
    }

private:
    // Low wooded hills; `far` picks the paler, higher range behind the nearer one. Hedges
    // and copses make the crest bushy rather than smooth.
    float hillTop(float x, bool far) const {
        float u = x / unit_;
        float offset = far ? 40.0f : 2.0f;
        float rise = far ? 0.045f : 0.02f;
        float bushes = 0.004f * std::max(0.0f, noise_.fbm(u * 70.0f + offset, 3) + 0.1f);
        return horizonY_ -
               h_ * (0.008f + rise * (0.5f + noise_.fbm(u * 1.5f + offset, 4)) + bushes);
    }
    // The far edge of the field: a gentle rise where the lone tree stands.
    float riseTop(float x) const {
        float u = x / w_;
        return horizonY_ + 0.002f * h_ -
               0.014f * h_ * std::exp(-std::pow((u - 0.25f) / 0.18f, 2.0f));
    }

    // A broad, rounded crown of leaf clumps on a short trunk.
    void growTree() {
        Random random(139);
        float cx = 0.25f * w_, ground = riseTop(cx) + 1.0f;
        float size = 0.07f * unit_;
        tree_.capsule(cx, ground, cx + 0.05f * size, ground - 0.9f * size, 0.07f * size,
                      0.045f * size);
        for (float side : {-1.0f, 1.0f})
            tree_.capsule(cx, ground - 0.6f * size, cx + side * 0.5f * size, ground - 1.1f * size,
                          0.04f * size, 0.02f * size);
        for (int i = 0; i < 260; ++i) {
            float angle = random.range(0.0f, 6.2831853f);
            float reach = std::sqrt(random.uniform());
            float x = cx + std::cos(angle) * reach * size * 1.1f;
            float y = ground - 1.3f * size + std::sin(angle) * reach * size * 0.5f;
            tree_.disc(x, y, size * random.range(0.05f, 0.12f));
        }
    }

    Rgb sky(float px, float py) const {
        static const Gradient gradient{{0.00f, Rgb::hex(0x46588f)},
                                       {0.16f, Rgb::hex(0x7479b0)},
                                       {0.31f, Rgb::hex(0xc996a8)},
                                       {0.42f, Rgb::hex(0xf5b488)},
                                       {0.50f, Rgb::hex(0xffd494)}};
        Rgb c = gradient.at(py / h_);
        c = screen(c, sun_.glow(px, py));
        c = mix(c, Rgb::hex(0xfffcee), sun_.disc(px, py));
        float cloud = clouds_.at(px, py);
        float nearSun = std::exp(-sun_.distance(px, py) / unit_ * 2.5f);
        Rgb cloudColor = mix(Rgb::hex(0x8a6f9a), Rgb::hex(0xffb88a), 0.3f + 0.7f * nearSun);
        return mix(c, cloudColor, cloud * 0.85f);
    }

    // Warm, slightly violet air over the distance, brightest towards the sun.
    Rgb air(float px) const {
        return mix(Rgb::hex(0xc49ab6), Rgb::hex(0xffc896),
                   std::exp(-std::fabs(px - sun_.x) / unit_ * 1.5f));
    }

    Rgb field(float px, float py) const {
        // The camera stands one unit above flat ground; rows run straight away from it.
        float below = py - horizonY_;
        float focal = 0.55f * h_;
        float distance = focal / below;
        float across = (px - vanishX_) / below;
        constexpr float rowSpacing = 0.5f;
        float r = across / rowSpacing;
        // How many rows one pixel spans, for filtering the stripes.
        float footprint = (1.0f + std::fabs(px - vanishX_) / below) / (below * rowSpacing);
        float cover = rowCover(r, footprint * 1.5f);
        float detail = smoothstep(0.6f, 0.15f, footprint);

        // Across each row the bushes form a mound: the side facing the sun is lit, the
        // flanks sink into shade, and the soil between rows lies in their shadow.
        float within = r - std::floor(r);
        float m = std::clamp((within - 0.5f) / (0.5f * kRowWidth), -1.0f, 1.0f);
        float roundness = std::sqrt(std::max(0.0f, 1.0f - m * m));
        // Flower spikes: fine across, long along the view, so they stand up on screen.
        float spikes = noise_.fbm(px / unit_ * 180.0f * distance, distance * 18.0f, 2);
        float clumps = noise_.fbm(across * 12.0f, distance * 4.0f, 2);
        // Separate bushes along each row, each a rounded hump with a dip before the next.
        float rowSeed = Random::hashUnit(uint32_t(int(std::floor(r)) + 500), 1, 7);
        float along = distance / 0.22f + rowSeed + 0.3f * clumps;
        float hump = std::sin(3.14159265f * (along - std::floor(along)));
        float bushDetail = detail * smoothstep(2.5f, 1.2f, distance);
        float lit = saturate(0.45f + detail * (0.3f * m + 0.9f * spikes + 0.5f * clumps)) *
                    mix(1.0f, 0.45f + 0.55f * roundness, detail) *
                    mix(1.0f, 0.6f + 0.4f * std::sqrt(hump), bushDetail);
        Rgb bloom = mix(Rgb::hex(0x2c2052), Rgb::hex(0xa383dc), lit);
        float sunward = std::exp(-std::fabs(px - sun_.x) / unit_ * 1.3f);
        bloom = mix(bloom, Rgb::hex(0xf2b4c8),
                    0.5f * lit * lit * sunward * detail * smoothstep(0.0f, 0.8f, m + 0.3f));
        float grass = noise_.fbm(across * 30.0f + 7.0f, distance * 10.0f, 2);
        Rgb soil = mix(Rgb::hex(0x1c1d16), Rgb::hex(0x43502a), saturate(0.3f + grass));
        // Scalloped row edges: clumps bulge out into the gaps.
        float edge =
            detail * 0.12f * clumps - bushDetail * 0.25f * (1.0f - hump) * (1.0f - roundness);
        Rgb c = mix(soil, bloom, saturate(cover + edge));
        return mix(c, air(px), 0.8f * std::exp(-below / h_ * 8.0f));
    }

    Rgb shade(int x, int y) const {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        LayerStack layers;
        layers.add(saturate(py - horizonY_ - 0.5f), [&] { return field(px, py); });
        layers.add(tree_.at(x, y), [&] { return mix(Rgb::hex(0x2a2232), air(px), 0.35f); });
        layers.add(rise_.coverage(x, y), [&] { return mix(Rgb::hex(0x4a3a5a), air(px), 0.55f); });
        layers.add(hills_.coverage(x, y), [&] { return mix(Rgb::hex(0x4e3f6a), air(px), 0.55f); });
        layers.add(farHills_.coverage(x, y),
                   [&] { return mix(Rgb::hex(0x6a5a86), air(px), 0.75f); });
        return layers.over([&] { return sky(px, py); });
    }

    FloatCanvas& canvas_;
    float w_, h_, unit_, horizonY_, vanishX_;
    Noise noise_;
    Sun sun_;
    Skyline hills_, farHills_, rise_;
    CoarseField clouds_;
    ShapeMask tree_;
};

} // namespace

LavenderFieldScene::LavenderFieldScene(int width, int height)
    : SceneRenderer("stock_lavender_field", width, height) {}

void LavenderFieldScene::paint(FloatCanvas& canvas) const {
    LavenderFieldPainter(canvas).paint();
}

} // namespace duet::resgen
