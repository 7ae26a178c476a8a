#include "resources/generator/HotAirBalloonScene.h"

#include "resources/generator/Gradient.h"
#include "resources/generator/LayerStack.h"
#include "resources/generator/Noise.h"
#include "resources/generator/Random.h"
#include "resources/generator/ShapeMask.h"
#include "resources/generator/Skyline.h"

#include <array>
#include <cmath>
#include <numbers>

namespace duet::resgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A balloon seen from the side, in units of its envelope radius around its centre.
struct Balloon {
    // These three are in canvas pixels, with y growing downwards. The shape code divides by
    // radius, so dy = -1 is the crown and dy = 1.4 the mouth.
    float x, y, radius;
    std::array<Rgb, 5> gores;
    float haze;

    // Half the envelope's width at height dy (radius units): a sphere above the equator,
    // tapering to the mouth below.
    static float halfWidth(float dy) {
        // A negative width means that this height misses the envelope; the caller rejects it
        // before dividing by the width.
        if (dy < -1.0f || dy > 1.4f) return -1.0f;
        if (dy <= 0.3f) return std::sqrt(std::max(0.0f, 1.0f - dy * dy));
        float s = (dy - 0.3f) / 1.1f;
        // Both curves meet at dy = 0.3: the sphere gives sqrt(0.91) = 0.954, and here s = 0 gives
        // 0.2 + 0.754. At the mouth s = 1 leaves 0.2. Change one curve and the outline gets a step
        // unless the other follows.
        return 0.2f + 0.754f * std::pow(1.0f - s, 1.25f) * (1.0f + 0.3f * s);
    }
};

class HotAirBalloonPainter {
public:
    explicit HotAirBalloonPainter(FloatCanvas& canvas)
        : canvas_(canvas), w_(float(canvas.width())), h_(float(canvas.height())), noise_(151),
          far_(canvas.width(),
               [this](float x) { return h_ * (0.59f + 0.06f * noise_.fbm(x / w_ * 2.5f, 4)); }),
          middle_(canvas.width(),
                  [this](float x) {
                      return h_ * (0.68f + 0.05f * noise_.fbm(x / w_ * 2.0f + 9.0f, 3));
                  }),
          near_(canvas.width(),
                [this](float x) {
                    return h_ * (0.80f + 0.06f * noise_.fbm(x / w_ * 1.6f + 21.0f, 3)) +
                           0.05f * h_ * (x / w_ - 0.5f);
                }),
          trees_(canvas.width(), canvas.height()), ropes_(canvas.width(), canvas.height()) {
        balloons_[0] = {0.56f * w_,
                        0.30f * h_,
                        0.19f * w_,
                        {Rgb::hex(0xe4252f), Rgb::hex(0xffc21a), Rgb::hex(0xff7a12),
                         Rgb::hex(0x1f7fe0), Rgb::hex(0xffffff)},
                        0.0f};
        balloons_[1] = {0.17f * w_,
                        0.47f * h_,
                        0.055f * w_,
                        {Rgb::hex(0x2fbf71), Rgb::hex(0xffffff), Rgb::hex(0x7a3cff),
                         Rgb::hex(0xffd23f), Rgb::hex(0x2fbf71)},
                        0.3f};
        for (const Balloon& b : balloons_)
            rig(b);
        plantTrees();
    }

    void paint() {
        canvas_.paint([this](int x, int y, Rgb& p) { p = shade(x, y); });
    }

private:
    void rig(const Balloon& b) {
        // Ropes run from just inside the mouth, 0.19 against a half width of 0.2, to 1.78,
        // slightly below the basket's top at 1.76, so no gap shows at either end.
        float mouthY = b.y + 1.4f * b.radius, basketY = b.y + 1.78f * b.radius;
        // The floor of 0.6 pixels keeps the ropes of a balloon with a radius under 50 pixels from
        // fading away.
        float line = std::max(0.6f, 0.012f * b.radius);
        for (float side : {-1.0f, -0.4f, 0.4f, 1.0f})
            ropes_.capsule(b.x + side * 0.19f * b.radius, mouthY, b.x + side * 0.14f * b.radius,
                           basketY, line, line);
    }

    void plantTrees() {
        // One generator feeds every tree in turn, so an extra draw anywhere in the loop changes
        // all the trees after it.
        Random random(157);
        for (int i = 0; i < 90; ++i) {
            float x = random.uniform() * w_;
            float top = near_.top(std::clamp(int(x), 0, canvas_.width() - 1));
            float y = top + random.range(0.01f, 0.2f) * h_;
            // Trees further down the slope are nearer and so larger: the factor grows from 0.63 at
            // 0.01 of the height below the crest to 1.2 at 0.2. The disc is then raised by r so
            // that its foot rests on y.
            float r = w_ * random.range(0.012f, 0.022f) * (0.6f + (y - top) / h_ * 3.0f);
            trees_.disc(x, y - r, r);
        }
    }

    Rgb sky(float px, float py) const {
        static const Gradient gradient{
            {0.0f, Rgb::hex(0x0f5cc4)}, {0.35f, Rgb::hex(0x3d8fe0)}, {0.62f, Rgb::hex(0xa8dcf5)}};
        Rgb c = gradient.at(py / h_);
        float u = px / w_, v = py / h_;
        // Two fair-weather clouds with sunlit tops.
        float body = noise_.fbm(u * 4.0f, v * 6.0f, 5) + 0.55f - 3.0f * std::fabs(v - 0.16f) -
                     1.2f * std::fabs(u - 0.25f);
        float body2 = noise_.fbm(u * 4.0f + 7.0f, v * 6.0f, 5) + 0.5f - 3.5f * std::fabs(v - 0.5f) -
                      1.4f * std::fabs(u - 0.85f);
        float cloud = smoothstep(0.1f, 0.3f, std::max(body, body2));
        // The second cloud sits 0.34 lower (0.5 against 0.16). Subtracting that lets both share
        // one ramp, white near the top and grey-blue towards the base.
        Rgb cloudColor = mix(Rgb::hex(0x9fb4d0), Rgb::hex(0xffffff),
                             smoothstep(0.55f, 0.1f, v - (body > body2 ? 0.0f : 0.34f)));
        return mix(c, cloudColor, cloud);
    }

    // Patchwork fields on a hillside: irregular plots with hedgerows between them.
    Rgb fields(float px, float py, float top, float haze) const {
        static const std::array<Rgb, 5> crops = {Rgb::hex(0xf2c230), Rgb::hex(0x7cc93c),
                                                 Rgb::hex(0x3e8e2c), Rgb::hex(0xc98a3a),
                                                 Rgb::hex(0xa6d84a)};
        // Bending u with noise makes the plot borders wander. Measuring v from the crest makes the
        // plots follow the hill instead of the screen.
        float u = px / w_ + 0.04f * noise_.fbm(px / w_ * 6.0f, py / h_ * 6.0f, 2);
        float v = (py - top) / h_;
        float cu = u * 7.0f, cv = v * 22.0f + u * 3.0f;
        int i = int(std::floor(cu)), j = int(std::floor(cv));
        // The colour depends on the cell numbers alone, so a whole plot agrees on it. Adding 100
        // keeps slightly negative cells positive before the unsigned cast, and the remainder keeps
        // the index within the five crops.
        Rgb c = crops[size_t(Random::hashUnit(uint32_t(i + 100), uint32_t(j + 100), 3) * 5.0f) % 5];
        // Plough lines in each plot and a hedge along its edges.
        float furrow = 0.9f + 0.1f * std::sin((cu * 3.0f + cv * 9.0f) * kPi);
        // Distance to the nearest plot border, in cells. The factor 6 narrows the hedges along the
        // sides, which end 0.015 of a cell from the border instead of 0.09.
        float edge = std::min(std::min(cu - float(i), float(i + 1) - cu) * 6.0f,
                              std::min(cv - float(j), float(j + 1) - cv));
        float hedge = 1.0f - smoothstep(0.02f, 0.09f, edge);
        c = mix(c * furrow, Rgb::hex(0x1d4a1c), hedge);
        // Light from the upper left: the hill's slope darkens away from its crest.
        c = c * (1.05f - 0.5f * smoothstep(0.0f, 0.25f, v));
        return mix(c, Rgb::hex(0x8fbbd8), haze);
    }

    Rgb tree(float px, float py) const {
        float dapple = noise_.fbm(px / w_ * 80.0f, py / h_ * 80.0f, 2);
        return mix(Rgb::hex(0x0e2a10), Rgb::hex(0x3f8a2a), saturate(0.4f + dapple));
    }

    // Envelope colour with gores, seams, a decorative band and sphere-like lighting.
    bool envelope(const Balloon& b, float px, float py, Rgb& color, float& coverage) const {
        float dx = (px - b.x) / b.radius, dy = (py - b.y) / b.radius;
        float half = Balloon::halfWidth(dy);
        if (half <= 0.0f) return false;
        // Turns the distance to the outline into pixels, so the edge fades over about one pixel
        // whatever the radius. The second factor does the same at the crown.
        coverage = saturate((half - std::fabs(dx)) * b.radius + 0.5f) *
                   saturate((dy + 1.0f) * b.radius + 0.5f);
        if (coverage <= 0.0f) return false;
        float across = std::clamp(dx / half, -1.0f, 1.0f);
        // The arcsine turns the flat position into an angle around the sphere, so gores narrow
        // towards the sides. Ten are visible: across = 0 gives gore 5 and colour 0, across = 0.5
        // gives 6.67 and colour 1.
        float longitude = std::asin(across);
        float gore = (longitude + kPi / 2) / (kPi / 10.0f);
        Rgb c = b.gores[size_t(int(gore)) % b.gores.size()];
        if (dy > -0.12f && dy < 0.08f) c = b.gores[(size_t(int(gore)) + 2) % b.gores.size()];
        // Distance to the nearest seam along the surface, in pixels; the colour darkens within two
        // pixels of it.
        float seam = std::min(gore - std::floor(gore), std::ceil(gore) - gore) * (kPi / 10.0f) *
                     half * b.radius;
        c = c * (0.55f + 0.45f * smoothstep(0.0f, 2.0f, seam));
        // Sphere normal; the sun is to the upper left and a little in front.
        float lat = std::clamp(dy, -1.0f, 0.6f);
        float nx = across * std::sqrt(std::max(0.0f, 1.0f - lat * lat)), ny = lat;
        float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
        float diffuse = saturate(-0.55f * nx - 0.5f * ny + 0.67f * nz);
        float specular = std::pow(saturate(-0.38f * nx - 0.42f * ny + 0.82f * nz), 40.0f);
        c = c * (0.25f + 0.9f * diffuse) + Rgb::hex(0xffffff) * (0.7f * specular);
        color = mix(c, Rgb::hex(0x9cc8ee), b.haze);
        return true;
    }

    bool basket(const Balloon& b, float px, float py, Rgb& color, float& coverage) const {
        float dx = (px - b.x) / b.radius, dy = (py - b.y) / b.radius;
        // Distance inside the basket's box, positive within, scaled to pixels for the same soft
        // edge as the envelope.
        float inside = std::min(0.15f - std::fabs(dx), std::min(dy - 1.76f, 2.0f - dy)) * b.radius;
        coverage = saturate(inside + 0.5f);
        if (coverage <= 0.0f) return false;
        float weave = 0.8f + 0.2f * std::sin(px * 0.9f) * std::sin(py * 0.9f);
        float rim = dy < 1.81f ? 0.6f : 1.0f;
        Rgb c =
            mix(Rgb::hex(0x5a3418), Rgb::hex(0xa8703a), saturate(0.6f - 1.6f * dx)) * (weave * rim);
        color = mix(c, Rgb::hex(0x9cc8ee), b.haze);
        return true;
    }

    // The burner's flame lights the mouth of the big balloon.
    Rgb flame(const Balloon& b, float px, float py) const {
        // The glow is centred between the mouth (1.4) and the basket (1.76). It falls off fast:
        // 0.9 at the centre, about 0.22 at a tenth of a radius away.
        float d = length((px - b.x) / b.radius, (py - b.y) / b.radius - 1.55f);
        return Rgb::hex(0xffa030) * (0.9f * std::exp(-d * 14.0f));
    }

    Rgb shade(int x, int y) const {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        LayerStack layers;
        // The lambdas read c by reference and basket can overwrite it, so this relies on add
        // calling each one before it returns.
        for (const Balloon& b : balloons_) {
            Rgb c;
            float cover = 0;
            if (envelope(b, px, py, c, cover)) layers.add(cover, [&] { return c; });
            if (basket(b, px, py, c, cover)) layers.add(cover, [&] { return c; });
        }
        // Ropes come after the balloons, so envelope and basket hide their ends.
        layers.add(ropes_.at(x, y), [] { return Rgb::hex(0x3a2a20); });
        layers.add(trees_.at(x, y), [&] { return tree(px, py); });
        layers.add(near_.coverage(x, y), [&] { return fields(px, py, near_.top(x), 0.0f); });
        layers.add(middle_.coverage(x, y), [&] { return fields(px, py, middle_.top(x), 0.25f); });
        layers.add(far_.coverage(x, y), [&] {
            // Distant wooded hills: bluer and paler towards their crest.
            float crest = 1.0f - smoothstep(0.0f, 0.08f * h_, py - far_.top(x));
            float woods = noise_.fbm(px / w_ * 30.0f, py / h_ * 30.0f, 3);
            return mix(mix(Rgb::hex(0x2f6e3c), Rgb::hex(0x5b9a4a), 0.5f + woods),
                       Rgb::hex(0x9cc8ee), 0.35f + 0.3f * crest);
        });
        Rgb c = layers.over([&] { return sky(px, py); });
        // The flame is light rather than a surface, so it is screened over the finished pixel and
        // also brightens whatever lies behind the balloon.
        return screen(c, flame(balloons_[0], px, py));
    }

    FloatCanvas& canvas_;
    float w_, h_;
    Noise noise_;
    Skyline far_, middle_, near_;
    ShapeMask trees_, ropes_;
    std::array<Balloon, 2> balloons_{};
};

} // namespace

HotAirBalloonScene::HotAirBalloonScene(int width, int height)
    : SceneRenderer("ModelThumbnail", width, height) {}

void HotAirBalloonScene::paint(FloatCanvas& canvas) const {
    HotAirBalloonPainter(canvas).paint();
}

} // namespace duet::resgen
