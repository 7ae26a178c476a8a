/*
 * Grades a colour given as three level indices. The constructor bakes inversion and gamma into one
 * curve per channel; apply() reads its starting colour from those curves and runs the other steps
 * in floating point, each on the result of the one before, so their order is part of every look.
 * The table of looks at the end feeds its settings through the same constructor.
 */
#include "resources/generator/LookGrade.h"

#include <cmath>

namespace duet::resgen {
namespace {

// Blends v with 3v² - 2v³, which leaves 0, 0.5 and 1 where they are. At full strength 0.25 drops
// to about 0.156; a negative strength moves it the other way, towards the middle.
float sCurve(float v, float strength) {
    return mix(v, v * v * (3 - 2 * v), strength);
}

// Scales the distance from the grey of equal luminance. Factors above 1 can push a channel outside
// 0..1, which apply() clamps only at its end.
Rgb withSaturation(Rgb c, float saturation) {
    float l = luminance(c);
    return Rgb{l, l, l} + (c - Rgb{l, l, l}) * saturation;
}

} // namespace

LookGrade::LookGrade(std::string fileName, GradeSettings settings)
    : fileName_(std::move(fileName)), settings_(settings) {
    const float gammas[3] = {settings_.gamma.r, settings_.gamma.g, settings_.gamma.b};
    for (int channel = 0; channel < 3; ++channel)
        for (int level = 0; level < kLevels; ++level) {
            // Dividing by kLevels - 1 puts level 0 at exactly 0 and level 63 at exactly 1.
            float v = float(level) / float(kLevels - 1);
            // Inverting comes before the power, so gamma shapes the already inverted value.
            if (settings_.invert) v = 1 - v;
            curve_[channel][level] = gammas[channel] == 1 ? v : std::pow(v, gammas[channel]);
        }
}

// The arguments index the curves directly, so each must lie in 0 to kLevels - 1.
Rgb LookGrade::apply(int red, int green, int blue) const {
    const GradeSettings& s = settings_;
    Rgb c{curve_[0][red], curve_[1][green], curve_[2][blue]};
    if (s.contrast != 0)
        c = {sCurve(c.r, s.contrast), sCurve(c.g, s.contrast), sCurve(c.b, s.contrast)};
    // Saturation still runs after this and would strengthen or weaken monoTint; the mono looks
    // below leave it at 1.
    if (s.mono) {
        float l = luminance(c);
        c = Rgb{l, l, l} * s.monoTint;
    }
    if (s.saturation != 1) c = withSaturation(c, s.saturation);
    c = c * s.gain;
    // Measured after the gain and before the additions, so all three share one weight: at l =
    // 0.25, shadowTint counts three quarters and highlightTint one quarter. Without saturate(), a
    // gain above 1 could turn 1 - l negative.
    float l = saturate(luminance(c));
    c += s.lift * (1 - l) + s.shadowTint * (1 - l) + s.highlightTint * l;
    // White stays at 1 while black rises to the fade value: with 0.08, 0.5 becomes 0.54.
    if (s.fade != 0) c = Rgb{s.fade, s.fade, s.fade} + c * (1 - s.fade);
    return clampColor(c);
}

// Built on the first call and kept until the program ends, so the reference stays valid.
const std::vector<LookGrade>& LookGrade::all() {
    // Each look is meant to read as its name at a glance on a thumbnail, yet stay gentle
    // enough to watch for a whole clip.
    static const std::vector<LookGrade> looks = {
        {"Original.jpg", {}},
        {"Nature.jpg", {.saturation = 1.25f, .gain = {0.98f, 1.05f, 0.94f}}},
        {"Pinkish.jpg",
         {.gain = {1.04f, 0.97f, 1.0f},
          .lift = {0.04f, 0, 0.03f},
          .highlightTint = {0.07f, -0.02f, 0.04f}}},
        {"1980.jpg",
         {.contrast = 0.2f,
          .saturation = 0.85f,
          .gain = {1.05f, 0.98f, 0.9f},
          .shadowTint = {0.04f, 0, 0.06f},
          .fade = 0.08f}},
        {"B&w.jpg", {.contrast = 0.35f, .mono = true}},
        {"Cairo.jpg",
         {.saturation = 0.8f,
          .gain = {1.08f, 0.98f, 0.82f},
          .highlightTint = {0.05f, 0.03f, 0},
          .fade = 0.05f}},
        {"Classic.jpg", {.contrast = 0.25f, .saturation = 0.9f, .gain = {1.02f, 1.0f, 0.97f}}},
        {"Dean.jpg",
         {.contrast = 0.2f,
          .shadowTint = {-0.03f, 0.02f, 0.06f},
          .highlightTint = {0.06f, 0.02f, -0.05f}}},
        {"Diamond.jpg",
         {.gamma = {0.9f, 0.9f, 0.9f},
          .contrast = 0.3f,
          .saturation = 1.1f,
          .gain = {0.98f, 1.02f, 1.08f}}},
        {"Film.jpg",
         {.contrast = 0.3f, .saturation = 0.9f, .shadowTint = {0, 0.02f, 0.03f}, .fade = 0.04f}},
        {"Invert.jpg", {.invert = true}},
        {"Mono.jpg", {.mono = true}},
        {"Soft.jpg",
         {.gamma = {0.95f, 0.95f, 0.95f}, .contrast = -0.25f, .saturation = 0.85f, .fade = 0.06f}},
        {"Vibrance.jpg", {.contrast = 0.15f, .saturation = 1.5f}},
        {"1977.jpg",
         {.contrast = -0.1f,
          .saturation = 0.9f,
          .gain = {1.05f, 0.95f, 0.9f},
          .lift = {0.07f, 0.03f, 0.05f}}},
        {"Cloud.jpg",
         {.contrast = -0.2f, .saturation = 0.85f, .gain = {0.95f, 1.0f, 1.08f}, .fade = 0.07f}},
        {"Cobra.jpg",
         {.contrast = 0.4f, .gain = {0.9f, 1.05f, 0.95f}, .shadowTint = {0, 0.04f, 0.03f}}},
        {"Green.jpg", {.gain = {0.88f, 1.1f, 0.88f}, .lift = {0, 0.03f, 0}}},
        {"Lemon.jpg",
         {.saturation = 1.1f,
          .gain = {1.06f, 1.06f, 0.82f},
          .highlightTint = {0.03f, 0.03f, -0.04f}}},
        {"Magic.jpg",
         {.saturation = 1.15f,
          .shadowTint = {0.05f, 0, 0.1f},
          .highlightTint = {0.04f, -0.02f, 0.06f}}},
        {"Old.jpg",
         {.contrast = -0.1f, .mono = true, .monoTint = {1.07f, 0.95f, 0.75f}, .fade = 0.08f}},
        {"Shine.jpg",
         {.gamma = {0.8f, 0.8f, 0.8f},
          .contrast = 0.2f,
          .saturation = 1.1f,
          .gain = {1.04f, 1.04f, 1.02f}}},
        {"Splash.jpg", {.contrast = 0.35f, .saturation = 1.6f, .gain = {1.02f, 1.0f, 1.04f}}},
    };
    return looks;
}

} // namespace duet::resgen
