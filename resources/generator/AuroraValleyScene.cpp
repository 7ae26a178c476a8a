#include "resources/generator/AuroraValleyScene.h"

#include "resources/generator/CoarseField.h"
#include "resources/generator/Gradient.h"
#include "resources/generator/LayerStack.h"
#include "resources/generator/MountainRange.h"
#include "resources/generator/Noise.h"
#include "resources/generator/PineTree.h"
#include "resources/generator/Random.h"
#include "resources/generator/ShapeMask.h"
#include "resources/generator/Skyline.h"
#include "resources/generator/TreeLine.h"

#include <cmath>
#include <vector>

namespace duet::resgen {
namespace {

// `wander` is centred on the picture: with base 0.40 and wander -0.14 the edge runs from 0.47 at
// the left to 0.33 at the right before noise is added, so a negative value climbs.
struct Curtain {
    float base;   // lower edge, as a fraction of the height
    float wander; // how far the lower edge drops from the left edge to the right edge
    float height; // how far the rays reach upwards, as a fraction of the height
    float strength;
    float seedOffset;
};

// An entry's index also picks its edge in curtainBases_ and its row in curtainEnvelopes_, which
// the constructor fills in this order.
constexpr Curtain kCurtains[] = {
    {0.40f, -0.14f, 0.20f, 1.0f, 0.0f},
    {0.24f, 0.10f, 0.13f, 0.5f, 20.0f},
};

// A lit window in a small cabin, in fractions of the picture.
struct Cabin {
    // x is a fraction of the width and ground of the height, while cabin() scales the sizes by the
    // shorter side. At 1600 by 1200 the centre is x = 1056, the ground row 930 and the width 90
    // pixels.
    float x = 0.66f, ground = 0.775f, width = 0.075f, wallHeight = 0.030f, roofHeight = 0.028f;
};

class AuroraValleyPainter {
public:
    explicit AuroraValleyPainter(FloatCanvas& canvas)
        : canvas_(canvas), w_(float(canvas.width())), h_(float(canvas.height())),
          unit_(std::min(w_, h_)), noise_(59),
          peaks_(
              canvas.width(), canvas.height(), [this](float x) { return peakTop(x); }, peakStyle()),
          forestEdge_(canvas.width(), [this](float x) { return forestTop(x); }),
          snowfield_(canvas.width(), [this](float x) { return snowTop(x); }),
          trees_(canvas.width(), canvas.height()), drifts_(canvas.width(), canvas.height(), 4) {
        fillDrifts();
        for (const Curtain& curtain : kCurtains) {
            curtainBases_.emplace_back(canvas.width(), [&](float x) {
                float u = x / unit_;
                float sweep = curtain.wander * (x / w_ - 0.5f);
                return h_ * (curtain.base + sweep +
                             0.18f * noise_.fbm(u * 0.9f + curtain.seedOffset, 4));
            });
            auto& envelope = curtainEnvelopes_.emplace_back(size_t(canvas.width()));
            for (int x = 0; x < canvas.width(); ++x)
                envelope[size_t(x)] =
                    smoothstep(-0.3f, 0.25f,
                               noise_.fbm(float(x) / unit_ * 1.6f + curtain.seedOffset + 3.0f, 2));
        }
        plantTrees();
    }

    void paint() {
        canvas_.paintRows(0, skyRows(), [this](int x, int y, Rgb& p) { p = sky(x, y); });
        scatterStars();
        canvas_.paint([this](int x, int y, Rgb& p) { p = ground(x, y, p); });
    }

private:
    // Below this row the snowfield hides the sky everywhere.
    int skyRows() const {
        float lowest = 0;
        for (int x = 0; x < canvas_.width(); ++x)
            lowest = std::max(lowest, snowfield_.top(x));
        // y grows downwards, so the largest top is the lowest point of the snow's edge; the two
        // extra rows cover its soft border.
        return std::min(canvas_.height(), int(std::ceil(lowest)) + 2);
    }

    static MountainRange::Style peakStyle() {
        return {.rockLit = Rgb::hex(0x223247),
                .rockShade = Rgb::hex(0x0d1626),
                .snowLit = Rgb::hex(0x6e92a6),
                .snowShade = Rgb::hex(0x2c4260),
                .sunSide = -1.0f,
                .snowDepth = 0.02f,
                .snowGrowth = 0.07f,
                .baseline = 0.67f,
                .relief = 0.17f,
                .detail = 2.0f,
                .seed = 61};
    }
    float peakTop(float x) const {
        float u = x / unit_;
        // The envelope is 1 at 30% of the width and falls to about 0.03 at the right edge, where
        // the range nearly flattens out.
        float envelope = 0.5f + 0.5f * std::cos((x / w_ - 0.3f) * 4.0f);
        return h_ * (0.68f - 0.17f * envelope * noise_.ridged(u * 2.6f + 8.0f, 6, 0.5f) -
                     0.02f * noise_.fbm(u * 1.2f, 2));
    }
    float forestTop(float x) const {
        // Tree sizes are in pixels for a shorter side of 1200. The trees stand at about 0.705 of
        // the height, a little above the snow edge near 0.712, so the snow layer in front covers
        // the forest's lower part.
        static const TreeLine trees(7.0f, 26.0f, 63);
        float scale = unit_ / 1200.0f;
        return h_ * 0.705f - scale * trees.height(x / scale) +
               0.004f * h_ * noise_.fbm(x / unit_ * 3.0f, 2);
    }
    float snowTop(float x) const {
        return h_ * (0.712f + 0.01f * noise_.fbm(x / unit_ * 2.0f + 30.0f, 3));
    }

    void plantTrees() {
        Random random(67);
        // A scattered stand in the middle distance, then a few large spruces framing the
        // foreground on both sides.
        for (int i = 0; i < 34; ++i) {
            float x = random.range(-0.05f, 1.05f) * w_;
            // Drops trees between 50% and 74% of the width. A skipped tree draws no base or
            // height, so changing this gap can shift all later trees in the random sequence.
            if (std::fabs(x / w_ - 0.62f) < 0.12f) continue; // keep the cabin clear
            float base = h_ * random.range(0.74f, 0.80f);
            // Trees with a lower base are nearer and taller: a base of 0.74 gives 0.05 of the
            // shorter side and 0.80 gives 0.14, before the random 20% either way.
            float height =
                unit_ * (0.05f + 0.09f * (base / h_ - 0.74f) / 0.06f) * random.range(0.8f, 1.2f);
            PineTree(x, base, height, uint32_t(100 + i)).stamp(trees_);
        }
        // Each row is x, base and height as fractions of the picture; a base above 1 puts the
        // tree's foot below the bottom edge.
        const float framing[][3] = {{0.04f, 1.02f, 0.62f},
                                    {0.17f, 0.97f, 0.40f},
                                    {0.96f, 1.03f, 0.55f},
                                    {0.86f, 0.95f, 0.30f},
                                    {0.27f, 0.92f, 0.20f}};
        int seed = 200;
        for (const auto& tree : framing)
            PineTree(tree[0] * w_, tree[1] * h_, tree[2] * h_, uint32_t(seed++)).stamp(trees_);
    }

    // Returns one curtain's light at a pixel and, through `height`, how far up the ray it lies, 1
    // being the ray's full reach. The early exit leaves `height` untouched, so sky() sets it to 0
    // first.
    float aurora(size_t i, int x, float py, float& height) const {
        const Curtain& curtain = kCurtains[i];
        float rise = curtainBases_[i].top(x) - py;
        float reach = curtain.height * h_;
        // Cheap early exits: far below the lower edge, or where the curtain is switched off.
        float envelope = curtainEnvelopes_[i][size_t(x)];
        if (envelope <= 0.0f || rise < -0.03f * h_) return 0.0f;
        // The rays lean a little and flicker in brightness along the curtain.
        float along = (float(x) + 0.5f + 0.3f * rise) / unit_;
        float rays = 0.5f + 0.5f * smoothstep(-0.4f, 0.5f,
                                              noise_.fbm(along * 34.0f + curtain.seedOffset, 3));
        reach *= 0.6f + 0.6f * rays;
        height = std::max(rise, 0.0f) / reach;
        float sharpEdge = rise / (0.008f * h_);
        // Above the edge the light falls slowly, to about 20% at height 1. Below it follows a bell
        // curve that is under a millionth at the -0.03 cutoff, so the early exit leaves no visible
        // line.
        float profile = rise < 0 ? std::exp(-sharpEdge * sharpEdge) : std::exp(-height * 1.6f);
        return curtain.strength * envelope * rays * profile;
    }

    Rgb sky(int x, int y) const {
        static const Gradient gradient{{0.00f, Rgb::hex(0x02040f)},
                                       {0.30f, Rgb::hex(0x061226)},
                                       {0.55f, Rgb::hex(0x0e2a42)},
                                       {0.70f, Rgb::hex(0x1a4656)}};
        static const Gradient auroraColor{{0.0f, Rgb::hex(0x9dffc6)},
                                          {0.12f, Rgb::hex(0x3cf08c)},
                                          {0.6f, Rgb::hex(0x1fbf94)},
                                          {1.2f, Rgb::hex(0x6a4fd8)},
                                          {2.0f, Rgb::hex(0xa04cc8)}};
        float py = float(y) + 0.5f;
        Rgb c = gradient.at(py / h_);
        for (size_t i = 0; i < std::size(kCurtains); ++i) {
            float height = 0;
            float light = aurora(i, x, py, height);
            c = screen(c, auroraColor.at(height) * light);
        }
        return c;
    }

    void scatterStars() {
        Random random(71);
        int count = int(w_ * h_ / 1400.0f);
        for (int i = 0; i < count; ++i) {
            float x = random.uniform() * w_, y = random.uniform() * h_ * 0.7f;
            // Few bright stars, many faint ones; all dim towards the horizon haze.
            float magnitude = std::pow(random.uniform(), 6.0f);
            // The sixth power makes bright stars rare: a draw of 0.5 gives a magnitude of 0.016
            // and 0.9 gives 0.53.
            float brightness =
                (0.12f + 1.4f * magnitude) * (1.0f - smoothstep(0.35f, 0.68f, y / h_));
            float sigma = 0.45f + 0.9f * magnitude;
            Rgb tint = mix(Rgb::hex(0xbcd2ff), Rgb::hex(0xffe2c2), random.uniform());
            splat(x, y, sigma, tint * brightness);
        }
    }
    void splat(float cx, float cy, float sigma, Rgb light) {
        // At three sigmas the spot has faded to about 1%, so the square can end there.
        int r = int(std::ceil(sigma * 3.0f));
        for (int y = int(cy) - r; y <= int(cy) + r; ++y) {
            if (y < 0 || y >= canvas_.height()) continue;
            for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
                if (x < 0 || x >= canvas_.width()) continue;
                float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                float g = std::exp(-(dx * dx + dy * dy) / (2.0f * sigma * sigma));
                Rgb& p = canvas_.at(x, y);
                p = screen(p, light * g);
            }
        }
    }

    // Warm light from the window, reaching a little way over the snow.
    Rgb windowGlow(float px, float py) const {
        float wx = cabin_.x * w_, wy = (cabin_.ground - 0.45f * cabin_.wallHeight) * h_;
        // Stretching the vertical distance by 1.6 makes the glow wider than it is tall. At 5% of
        // the shorter side it has dropped from 0.5 to about 0.17.
        float d = length(px - wx, (py - wy) * 1.6f) / unit_;
        return Rgb::hex(0xffa650) * (0.5f * std::exp(-d * 22.0f));
    }

    // Antialiased cover of the cabin's parts: walls, snowy roof and window, or nothing.
    bool cabin(float px, float py, Rgb& color, float& coverage) const {
        float cx = cabin_.x * w_, ground = cabin_.ground * h_;
        float half = 0.5f * cabin_.width * unit_;
        float eave = ground - cabin_.wallHeight * unit_;
        float ridge = eave - cabin_.roofHeight * unit_;
        float dx = std::fabs(px - cx);
        // This box is slightly wider than the roof, which ends at 1.2 half widths. `color` is set
        // only when the result is true, so callers must check it.
        if (dx > half * 1.25f || py < ridge - 2 || py > ground + 2) return false;
        // wall, roof and window are rough pixel distances to the nearest edge, positive inside;
        // adding 0.5 and clamping turns them into a soft edge about a pixel wide.
        float wall = std::min(std::min(half - dx, py - eave), ground - py);
        float roofSlope = (eave - ridge) / (half * 1.2f);
        float roof = std::min((py - ridge) - dx * roofSlope, eave + 0.006f * unit_ - py);
        float window = std::min(0.009f * unit_ - std::fabs(px - cx),
                                0.008f * unit_ - std::fabs(py - (eave + ground) / 2));
        float wallCover = saturate(wall + 0.5f), roofCover = saturate(roof * 0.9f + 0.5f);
        coverage = std::max(wallCover, roofCover);
        if (coverage <= 0) return false;
        Rgb wood = Rgb::hex(0x1c1416);
        Rgb lit = mix(wood, Rgb::hex(0xffc870), saturate(window + 0.5f));
        Rgb snow =
            mix(Rgb::hex(0x5f7e9e), Rgb::hex(0x9fbfd0), saturate((py - ridge) / (eave - ridge)));
        color = mix(lit, snow, roofCover);
        return true;
    }

    Rgb snow(float px, float py) const {
        float depth = smoothstep(0.71f * h_, h_, py);
        Rgb c = mix(Rgb::hex(0x7390a8), Rgb::hex(0x34506c), depth);
        // The aurora tints the far snow green; the crust is never perfectly smooth.
        float crust = noise_.fbm(px / unit_ * 40.0f, py / unit_ * 90.0f, 2);
        c = c * (1.0f + drifts_.at(px, py) + 0.05f * crust) + Rgb::hex(0x0a2a20) * (1.0f - depth);
        // Hashing the pixel's coordinates keeps each sparkle in place whatever order the pixels
        // are painted in; only values above 0.9985 show.
        float sparkle = Random::hashUnit(uint32_t(px), uint32_t(py), 9);
        c = mix(c, Rgb::hex(0xcfe6ff), smoothstep(0.9985f, 1.0f, sparkle) * 0.8f);
        return screen(c, windowGlow(px, py));
    }

    // Rolling drifts laid out on the valley floor in perspective, lit from above and
    // behind by the aurora: slopes facing the viewer are a little darker.
    void fillDrifts() {
        float horizon = 0.70f * h_;
        drifts_.fill([this, horizon](float x, float y) {
            // The minimum of 2 keeps the divisions finite at and above the horizon. With both
            // sides 1200 the horizon is row 840, so row 1080 lies at distance 1200 / 240 = 5.
            float below = std::max(y - horizon, 2.0f);
            float across = (x - 0.5f * w_) / below, distance = unit_ / below;
            float e = 0.05f;
            float here = noise_.fbm(across * 0.35f, distance * 0.3f, 3);
            float nearer = noise_.fbm(across * 0.35f, (distance - e) * 0.3f, 3);
            float rise = (nearer - here) / e; // how steeply the snow climbs away from us
            // snow() adds this to 1, so drifts change the brightness by at most 15% either way,
            // and they fade out towards the horizon, where the pattern gets very fine.
            return std::clamp(-0.6f * rise, -0.15f, 0.15f) * smoothstep(0.0f, 0.05f * h_, below);
        });
    }

    Rgb ground(int x, int y, Rgb sky) const {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        // Layers go in from front to back: trees can hide the cabin, snow hides the foot of the
        // forest, and the backdrop is the sky with its stars.
        LayerStack layers;
        layers.add(trees_.at(x, y), [] { return Rgb::hex(0x060b12); });
        Rgb cabinColor;
        float cabinCover = 0;
        if (cabin(px, py, cabinColor, cabinCover))
            layers.add(cabinCover, [&] { return cabinColor; });
        layers.add(snowfield_.coverage(x, y), [&] { return snow(px, py); });
        layers.add(forestEdge_.coverage(x, y), [] { return Rgb::hex(0x08111b); });
        layers.add(peaks_.edge().coverage(x, y), [&] {
            // The mist's share of the peak colour grows from 25% near the crest to 70% near the
            // snow.
            float mist = smoothstep(peaks_.edge().top(x) + 0.02f * h_, 0.71f * h_, py);
            return mix(peaks_.color(x, y), Rgb::hex(0x1d3e52), 0.25f + 0.45f * mist);
        });
        return layers.over([&] { return sky; });
    }

    FloatCanvas& canvas_;
    float w_, h_, unit_;
    Noise noise_;
    Cabin cabin_;
    MountainRange peaks_;
    Skyline forestEdge_, snowfield_;
    std::vector<Skyline> curtainBases_;
    std::vector<std::vector<float>> curtainEnvelopes_;
    ShapeMask trees_;
    CoarseField drifts_;
};

} // namespace

AuroraValleyScene::AuroraValleyScene(int width, int height)
    : SceneRenderer("stock_aurora_valley", width, height) {}

void AuroraValleyScene::paint(FloatCanvas& canvas) const {
    AuroraValleyPainter(canvas).paint();
}

} // namespace duet::resgen
