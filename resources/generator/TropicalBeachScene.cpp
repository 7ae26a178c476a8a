#include "resources/generator/TropicalBeachScene.h"

#include "resources/generator/CoarseField.h"
#include "resources/generator/Gradient.h"
#include "resources/generator/LayerStack.h"
#include "resources/generator/Noise.h"
#include "resources/generator/Random.h"
#include "resources/generator/ShapeMask.h"

#include <cmath>
#include <numbers>

namespace duet::resgen {
namespace {

// Both are fractions of the height from the top: on a picture 1600 pixels high the horizon lies at
// 672 and the mean shoreline at 1008.
constexpr float kHorizon = 0.42f;
constexpr float kShore = 0.63f;

class TropicalBeachPainter {
public:
    explicit TropicalBeachPainter(FloatCanvas& canvas)
        : canvas_(canvas), w_(float(canvas.width())), h_(float(canvas.height())),
          unit_(std::min(w_, h_)), horizonY_(kHorizon * h_), noise_(101),
          clouds_(canvas.width(), int(horizonY_) + 8, 4), fronds_(canvas.width(), canvas.height()),
          backFronds_(canvas.width(), canvas.height()) {
        crownX_ = 0.30f * w_;
        crownY_ = 0.15f * h_;
        baseX_ = 0.04f * w_;
        baseY_ = 1.02f * h_;
    }

    void paint() {
        clouds_.fill([this](float x, float y) { return cloudDensity(x, y); });
        growFronds();
        canvas_.paint([this](int x, int y, Rgb& p) { p = shade(x, y); });
    }

private:
    float cloudDensity(float x, float y) const {
        // Dividing both axes by the shorter side keeps the clouds from stretching with the
        // picture's proportions.
        float u = x / unit_, v = y / unit_;
        // Fair-weather cumulus: puffy tops, flat bases sitting on one level near the horizon.
        float base = 0.37f * h_ / unit_ + 0.02f * noise_.fbm(u * 1.5f, 2);
        float above = base - v;
        // Height above the base lowers the density, so only the strongest noise reaches far up and
        // forms the towers. The next factor cuts the cloud off just under the base.
        float body = noise_.fbm(u * 3.2f, v * 4.5f, 5, 0.5f) + 0.35f - above * 2.2f;
        float flatBase = smoothstep(-0.004f, 0.01f, above);
        // The noise changes far faster vertically than horizontally, which draws it out into flat
        // streaks. They fade in below the top edge and are gone by v = 0.3.
        float wisps = 0.5f * smoothstep(0.15f, 0.45f, noise_.fbm(u * 0.8f + 9.0f, v * 7.0f, 4)) *
                      smoothstep(0.02f, 0.12f, v) * (1.0f - smoothstep(0.18f, 0.3f, v));
        return std::max(smoothstep(0.12f, 0.3f, body) * flatBase, wisps);
    }

    Rgb sky(float px, float py) const {
        // The last stop equals kHorizon, so the palest blue falls exactly on the horizon; move
        // them together.
        static const Gradient gradient{{0.00f, Rgb::hex(0x1660b0)},
                                       {0.18f, Rgb::hex(0x2f80c8)},
                                       {0.33f, Rgb::hex(0x7ab8e4)},
                                       {0.42f, Rgb::hex(0xc6e6f4)}};
        Rgb c = gradient.at(py / h_);
        float density = clouds_.at(px, py);
        // Tops in full sun, bases in their own shade.
        float lit = smoothstep(0.38f * h_, 0.24f * h_, py);
        // Dense cloud keeps only half of the sunlight: at full density and lit = 1 the mix is 0.35
        // + 0.65 * 0.5 = 0.675 of the way to white.
        Rgb cloud = mix(Rgb::hex(0xa9bccf), Rgb::hex(0xffffff),
                        0.35f + 0.65f * lit * (1.0f - 0.5f * density));
        return mix(c, cloud, density);
    }

    float shoreline(float px) const {
        // The last term tilts the shore: at 1600 pixels high it lies 40 pixels lower at the left
        // edge and 40 higher at the right. Shading, sea and sand all take the line from here, so
        // their borders agree.
        return h_ * (kShore + 0.025f * noise_.fbm(px / unit_ * 1.6f + 5.0f, 3)) -
               0.05f * h_ * (px / w_ - 0.5f);
    }

    Rgb sea(float px, float py) const {
        static const Gradient depth{{0.0f, Rgb::hex(0x0d4f8c)},
                                    {0.25f, Rgb::hex(0x137fb0)},
                                    {0.6f, Rgb::hex(0x22b3bd)},
                                    {0.85f, Rgb::hex(0x56d4c8)},
                                    {1.0f, Rgb::hex(0x9de8d8)}};
        float shore = shoreline(px);
        float t = saturate((py - horizonY_) / (shore - horizonY_));
        // The added pixel keeps the divisors below at 1 or more, as sea() is called only from the
        // horizon down.
        float below = py - horizonY_ + 1.0f;
        // Perspective: dividing by the depth below the horizon crowds the waves together far away.
        // With unit_ = 1200, one pixel down gives 1200 and 600 pixels down gives 2. The wave
        // height fades out near the horizon, where the pattern is too fine for the pixels.
        float distance = unit_ / below;
        float across = (px - 0.5f * w_) / below;
        float wave =
            noise_.fbm(across * 3.0f, distance * 9.0f, 3) * smoothstep(0.0f, 0.03f * h_, below);
        Rgb c = depth.at(t + 0.08f * wave);
        // Sandy patches and coral show through the shallows.
        float bed = noise_.fbm(px / unit_ * 4.0f, py / unit_ * 12.0f, 3);
        c = mix(c, Rgb::hex(0x5cc9b4),
                smoothstep(0.5f, 0.9f, t) * smoothstep(0.0f, 0.3f, bed) * 0.5f);
        c = mix(c, Rgb::hex(0xe6f6ff), smoothstep(0.2f, 0.45f, wave) * 0.25f * (1.0f - t));
        // A line of surf on the reef and lace foam where the water runs up the sand.
        float surfY = horizonY_ + 0.42f * (shore - horizonY_);
        // A bell curve across the surf line, 0.004 of the height wide, or 6.4 pixels at 1600. The
        // waves push its centre up and down so that it doesn't run straight.
        float surf = std::exp(
            -std::pow((py - surfY - 4.0f * wave * (1.0f + t * 4.0f)) / (0.004f * h_), 2.0f));
        // Foam appears where the noise is far from zero on either side, so the gaps follow its
        // zero crossings and form a net.
        float lace = smoothstep(shore - 0.05f * h_, shore, py) *
                     smoothstep(0.05f, 0.25f,
                                std::fabs(noise_.fbm(px / unit_ * 18.0f, py / unit_ * 50.0f, 3)));
        float foam = saturate(surf * (0.6f + 0.6f * wave) + lace * 0.85f);
        c = mix(c, Rgb::hex(0xf4fbfb), foam);
        float glint = Random::hashUnit(uint32_t(px), uint32_t(py), 3);
        return mix(c, Rgb::hex(0xffffff),
                   smoothstep(0.996f, 1.0f, glint) * smoothstep(0.1f, 0.4f, wave));
    }

    Rgb sand(float px, float py) const {
        float shore = shoreline(px);
        // Fully wet at the waterline and dry 0.035 of the height further down, 56 pixels at 1600.
        float wet = 1.0f - smoothstep(shore, shore + 0.035f * h_, py);
        float grain = Random::hashUnit(uint32_t(px), uint32_t(py), 8) - 0.5f;
        // Footprint-free sand, gently trampled: soft undulations, finer towards the viewer.
        float drift = noise_.fbm(px / unit_ * 2.0f, py / unit_ * 6.0f, 3);
        float bumps = noise_.fbm(px / unit_ * 25.0f, py / unit_ * 40.0f, 2);
        float near = smoothstep(kShore * h_, h_, py);
        Rgb dry = mix(Rgb::hex(0xf3e2c0), Rgb::hex(0xe0c396), 0.5f + drift);
        dry = dry * (1.0f + 0.05f * bumps * near + 0.07f * grain);
        Rgb damp = mix(Rgb::hex(0xc7a77c), Rgb::hex(0xb9d4d6), 0.25f);
        Rgb c = mix(dry, damp, wet);
        // Sand in the palm's shade is lit by the blue sky alone.
        return mix(c, c * Rgb::hex(0x8a9ab8), palmShadow(px, py));
    }

    // The sun stands high behind the viewer's right shoulder, so the palm's shadow
    // stretches across the sand towards the lower right, squashed by perspective.
    float palmShadow(float px, float py) const {
        constexpr float shadowX = 0.62f, shadowY = 0.80f;
        // Works backwards from the sand to the point of the crown that shades it. Ten pixels below
        // the shadow's centre look up 26 pixels below the crown, so the shadow is about 38 percent
        // as tall as the crown.
        float sx = crownX_ + (px - shadowX * w_) * 0.95f;
        float sy = crownY_ + (py - shadowY * h_) * 2.6f;
        // A few taps soften the edge into a penumbra.
        float crown = 0;
        for (float ox : {-2.5f, 2.5f})
            for (float oy : {-4.0f, 4.0f}) {
                int ix = int(sx + ox * unit_ / 1200.0f), iy = int(sy + oy * unit_ / 1200.0f);
                // The mapped point can fall outside the masks; such a tap counts as unshaded.
                if (ix >= 0 && iy >= 0 && ix < canvas_.width() && iy < canvas_.height())
                    crown += 0.25f * std::max(fronds_.at(ix, iy), backFronds_.at(ix, iy));
            }
        // The trunk's shadow runs from its foot to the crown's shadow.
        float ax = baseX_, ay = baseY_, bx = shadowX * w_, by = shadowY * h_;
        // The nearest point on the line from foot to crown, as 0 to 1. Clamping it rounds off both
        // ends instead of extending the shadow past them.
        float t = saturate(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) /
                           ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)));
        float d = length(px - ax - (bx - ax) * t, py - ay - (by - ay) * t);
        float trunk = smoothstep(2.0f, -2.0f, d - unit_ * (0.02f - 0.008f * t));
        // Taking the larger of the two keeps the overlap of trunk and crown from darkening twice.
        return 0.55f * std::max(crown, trunk);
    }

    // The trunk's centre and radius at height y, as a gentle bow from the base to the crown.
    bool trunk(float py, float& centre, float& radius) const {
        // On false the outputs stay untouched, so the caller must test the result before using
        // them.
        if (py < crownY_ || py > baseY_) return false;
        float t = (py - crownY_) / (baseY_ - crownY_);
        // The power puts most of the bend near the foot: halfway down, the trunk has made only a
        // third of its sideways run.
        centre = crownX_ + (baseX_ - crownX_) * std::pow(t, 1.6f);
        radius = unit_ * (0.018f + 0.014f * t);
        return true;
    }

    Rgb trunkColor(float px, float py, float centre, float radius) const {
        float across = (px - centre) / radius; // -1 at the left edge, +1 at the right
        // Light comes from the left: the left edge gets 1.0, the middle 0.8 and the right edge
        // 0.1. The inner clamp matters on the soft rim, where across passes 1 and the root would
        // otherwise be of a negative number.
        float light =
            saturate(0.55f - 0.45f * across + 0.25f * std::sqrt(saturate(1.0f - across * across)));
        // Leaf scars ring the trunk unevenly; they tilt a little with its curve.
        float phase = py / (0.022f * unit_) + 0.6f * noise_.gradient(py / unit_ * 6.0f, 1.5f) +
                      0.15f * across;
        float ring =
            std::pow(0.5f + 0.5f * std::sin(phase * 2.0f * std::numbers::pi_v<float>), 4.0f);
        float bark = noise_.fbm(px / unit_ * 60.0f, py / unit_ * 8.0f, 2);
        Rgb c = mix(Rgb::hex(0x4f4034), Rgb::hex(0xc2a883), light);
        return c * (1.0f - 0.25f * ring + 0.15f * bark);
    }

    void growFronds() {
        // All fronds draw from this one sequence, so an extra draw in one changes those after it.
        Random random(103);
        constexpr int count = 12;
        // Fronds stand 30 degrees apart, each shifted by up to 9. Since y grows downwards, a
        // negative sine points up.
        for (int i = 0; i < count; ++i) {
            float angle = (float(i) + random.range(-0.3f, 0.3f)) / float(count) * 2.0f *
                          std::numbers::pi_v<float>;
            // Fronds pointing up and away are seen behind the trunk and in shade.
            bool behind = std::sin(angle) < -0.3f;
            frond(behind ? backFronds_ : fronds_, angle, random);
        }
        for (int i = 0; i < 3; ++i)
            fronds_.disc(crownX_ + unit_ * (0.014f * float(i) - 0.014f),
                         crownY_ + unit_ * (0.022f + 0.007f * float(i % 2)), unit_ * 0.015f);
    }

    // One frond: a midrib that arches out and droops, with leaflets hanging from both sides,
    // longest a third of the way along.
    void frond(ShapeMask& mask, float angle, Random& random) {
        float span = unit_ * random.range(0.30f, 0.40f);
        float dx = std::cos(angle), dy = std::sin(angle);
        float ex = crownX_ + dx * span;
        // The rib is a quadratic curve. A frond pointing straight sideways has its control point
        // 0.12 spans above the crown and its tip half a span below, which makes the arch and the
        // droop.
        float ey = crownY_ + span * (0.3f * dy + 0.38f + 0.12f * std::fabs(dx));
        float cx = crownX_ + dx * span * 0.55f;
        float cy = crownY_ + span * (0.3f * dy - 0.12f);
        constexpr int steps = 46;
        float lastX = crownX_, lastY = crownY_;
        for (int k = 1; k <= steps; ++k) {
            float s = float(k) / float(steps);
            float a = (1 - s) * (1 - s), b = 2 * s * (1 - s), c = s * s;
            float x = a * crownX_ + b * cx + c * ex, y = a * crownY_ + b * cy + c * ey;
            // The 1.15 leaves the rib some thickness at the tip, where s is 1.
            float rib = unit_ * 0.0035f * (1.15f - s);
            mask.capsule(lastX, lastY, x, y, rib, rib);
            float tx = x - lastX, ty = y - lastY;
            float tl = length(tx, ty) + 1e-4f;
            tx /= tl, ty /= tl;
            float profile = std::pow(std::sin(std::numbers::pi_v<float> * s), 1.1f) *
                            smoothstep(0.04f, 0.2f, s);
            float leaflet = span * 0.26f * profile;
            for (float side : {-1.0f, 1.0f}) {
                // Leaflets point forwards and hang down under their own weight.
                float lx = tx * 0.6f - side * ty, ly = ty * 0.6f + side * tx + 1.1f;
                float ll = length(lx, ly);
                // The length is drawn before short leaflets are dropped, so the random sequence
                // doesn't depend on the picture size.
                float reach = leaflet * random.range(0.7f, 1.1f);
                if (reach < 2.0f) continue;
                mask.capsule(x, y, x + lx / ll * reach, y + ly / ll * reach, unit_ * 0.0032f,
                             unit_ * 0.0008f);
            }
            lastX = x, lastY = y;
        }
    }

    Rgb shade(int x, int y) {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        LayerStack layers;
        // Layers go in from front to back, so this order decides what hides what.
        layers.add(fronds_.at(x, y), [&] { return frondColor(px, py, 1.0f); });
        float centre = 0, radius = 0;
        if (trunk(py, centre, radius))
            layers.add(saturate(radius - std::fabs(px - centre) + 0.5f),
                       [&] { return trunkColor(px, py, centre, radius); });
        layers.add(backFronds_.at(x, y), [&] { return frondColor(px, py, 0.6f); });
        return layers.over([&] {
            if (py < horizonY_) return sky(px, py);
            return py < shoreline(px) ? sea(px, py) : sand(px, py);
        });
    }

    Rgb frondColor(float px, float py, float light) const {
        float variation = noise_.fbm(px / unit_ * 9.0f, py / unit_ * 9.0f, 2);
        // Leaves higher up face the sun; the drooping ends hang in their own shade.
        float sunlit = smoothstep(crownY_ + 0.14f * h_, crownY_ - 0.06f * h_, py);
        Rgb c = mix(Rgb::hex(0x1d4526), Rgb::hex(0x5a9640),
                    saturate(0.35f * light + 0.5f * sunlit + 0.5f * variation));
        return mix(c, Rgb::hex(0xb4d06a),
                   0.3f * sunlit * light * smoothstep(0.0f, 0.3f, variation));
    }

    FloatCanvas& canvas_;
    // Members are initialised in this order: horizonY_ needs h_, and clouds_ takes its height from
    // horizonY_, so keep them declared before it.
    float w_, h_, unit_, horizonY_;
    Noise noise_;
    CoarseField clouds_;
    ShapeMask fronds_, backFronds_;
    float crownX_ = 0, crownY_ = 0, baseX_ = 0, baseY_ = 0;
};

} // namespace

TropicalBeachScene::TropicalBeachScene(int width, int height)
    : SceneRenderer("stock_tropical_beach", width, height) {}

void TropicalBeachScene::paint(FloatCanvas& canvas) const {
    TropicalBeachPainter(canvas).paint();
}

} // namespace duet::resgen
