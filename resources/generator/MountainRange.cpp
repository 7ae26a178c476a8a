#include "resources/generator/MountainRange.h"

#include <algorithm>
#include <cmath>

namespace duet::resgen {

MountainRange::MountainRange(int width, int height, const std::function<float(float)>& profile,
                             Style style)
    : h_(float(height)), style_(style), noise_(style.seed), edge_(width, profile) {}

float MountainRange::terrain(float u, float v) const {
    // Stretched downhill so the crests read as spurs, with a little warp so they wander.
    float warp = 0.35f * noise_.gradient(u * 3.0f, v * 3.0f);
    return noise_.ridged((u + 0.08f * warp) * 7.0f, v * 2.6f + warp, 5, 0.52f);
}

Rgb MountainRange::color(int x, int y) const {
    float top = edge_.top(x);
    float depth = (float(y) + 0.5f - top) / h_;
    float d = style_.detail;
    float u = (float(x) + 0.5f) / h_ * d, v = (float(y) + 0.5f) / h_ * d;

    // Horizontal light: only the x-derivative of the terrain matters.
    constexpr float e = 0.0025f;
    float crest = terrain(u, v);
    float gradient = (terrain(u + e, v) - crest) / e;
    float outline = std::tanh(edge_.slope(x) * 1.2f);
    float facing = style_.sunSide * (0.14f * gradient + 0.45f * outline);
    float fine = noise_.fbm(u * 40.0f, v * 40.0f, 2);
    float lit = smoothstep(-0.35f, 0.35f, facing + 0.25f * fine);

    // Snow lies deeper on the higher peaks and clings to the crests of the spurs.
    float height = std::clamp((style_.baseline - top / h_) / style_.relief, 0.0f, 1.0f);
    float patches = noise_.fbm(u * 5.0f, v * 9.0f, 3);
    float snowLine = style_.snowDepth + style_.snowGrowth * height + 0.12f * (crest - 0.55f) +
                     0.05f * patches + 0.012f * fine;
    float snow = smoothstep(-0.003f, 0.003f, snowLine - depth);

    Rgb rock = mix(style_.rockShade, style_.rockLit, lit);
    rock = rock * (0.9f + 0.2f * crest);
    Rgb snowColor = mix(style_.snowShade, style_.snowLit, lit);
    return mix(rock, snowColor, snow);
}

} // namespace duet::resgen
