#include "resources/generator/PineTree.h"

#include "resources/generator/Noise.h"
#include "resources/generator/Random.h"

#include <algorithm>
#include <cmath>

namespace duet::resgen {
namespace {

const Noise& raggedness() {
    static const Noise noise(97);
    return noise;
}

} // namespace

PineTree::PineTree(float x, float baseY, float height, uint32_t seed)
    : x_(x), baseY_(baseY), height_(height), seed_(seed) {}

void PineTree::stamp(CoverageMask& mask) const {
    const Noise& noise = raggedness();
    float tipY = baseY_ - height_;
    float canopyBottom = baseY_ - 0.07f * height_;
    float tiers = 7.0f + 5.0f * Random::hashUnit(seed_, 1, 5);
    float phase = Random::hashUnit(seed_, 2, 5);
    float spread = height_ * (0.17f + 0.06f * Random::hashUnit(seed_, 3, 5));
    float lean = (Random::hashUnit(seed_, 4, 5) - 0.5f) * 0.03f;
    float offset = float(seed_ % 1000) * 3.7f;

    int top = int(std::floor(tipY));
    int bottom = int(std::ceil(baseY_));
    for (int y = top; y <= bottom; ++y) {
        float rowCentre = float(y) + 0.5f;
        float t = (rowCentre - tipY) / (canopyBottom - tipY);
        float strength = std::clamp(rowCentre - tipY + 0.5f, 0.0f, 1.0f);
        float centre = x_ + lean * (baseY_ - rowCentre);
        if (t > 1.0f) {
            mask.span(y, centre, std::max(0.6f, 0.014f * height_));
            continue;
        }
        // Each tier flares out to its drooping tip, then the next one starts narrower.
        float tier = t * tiers + phase;
        float droop = std::pow(tier - std::floor(tier), 0.6f);
        float base = spread * std::pow(t, 0.9f) * (0.55f + 0.45f * droop);
        float v = rowCentre / height_ * 14.0f;
        float left = base * (1.0f + 0.3f * noise.fbm(v, offset, 2));
        float right = base * (1.0f + 0.3f * noise.fbm(v, offset + 9.0f, 2));
        mask.span(y, centre + 0.5f * (right - left), 0.5f * (left + right) + 0.4f, strength);
    }
}

} // namespace duet::resgen
