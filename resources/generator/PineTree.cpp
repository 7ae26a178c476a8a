/*
 * Draws one tree into a mask as capsules and row spans: a leaning trunk, a solid core inside the
 * crown, then whorls of branches on both sides. One Random, seeded from seed_, feeds the shape in
 * a fixed order of draws, so equal arguments give the same tree, while an added or moved draw
 * changes what follows it.
 */
#include "resources/generator/PineTree.h"

#include "resources/generator/ColorMath.h"
#include "resources/generator/Random.h"

#include <algorithm>
#include <cmath>

namespace duet::resgen {

PineTree::PineTree(float x, float baseY, float height, uint32_t seed, float bareTrunk)
    : x_(x), baseY_(baseY), height_(height), bareTrunk_(bareTrunk), seed_(seed) {}

void PineTree::stamp(ShapeMask& mask) const {
    Random random(seed_ * 7919ull + 17);
    float tipY = baseY_ - height_;
    float canopy = height_ * (1.0f - bareTrunk_);
    float spread = height_ * random.range(0.13f, 0.18f);
    float lean = random.range(-0.015f, 0.015f);
    auto trunkX = [&](float y) { return x_ + lean * (baseY_ - y); };

    mask.capsule(trunkX(baseY_), baseY_, trunkX(tipY), tipY, std::max(0.7f, 0.013f * height_),
                 0.4f);

    // A dense core keeps the crown from looking see-through near the trunk.
    for (int y = int(tipY); y <= int(tipY + canopy); ++y) {
        // int(tipY) drops the fraction, so the first row's centre can lie above the tip: with tipY
        // = 10.8 it is 10.5 and t is negative. saturate is needed because pow of a negative base
        // with exponent 0.9 is not a number.
        float t = (float(y) + 0.5f - tipY) / canopy;
        mask.span(y, trunkX(float(y)), 0.45f * spread * std::pow(saturate(t), 0.9f));
    }

    // Whorls of branches: each reaches out, droops towards its tip and trails short
    // hanging twigs, so the outline is ragged the way real spruces are.
    int whorls = int(random.range(28.0f, 38.0f));
    for (int i = 0; i < whorls; ++i) {
        float t = (float(i) + random.range(0.1f, 0.9f)) / float(whorls);
        float y = tipY + t * canopy;
        for (float side : {-1.0f, 1.0f}) {
            float reach = spread * std::pow(t, 0.85f) * random.range(0.65f, 1.25f);
            if (reach < 0.8f) continue;
            float droop = reach * random.range(0.1f, 0.25f + 0.25f * t);
            float thick = std::max(0.6f, 0.15f * reach);
            float ox = trunkX(y);
            // At 55% of the reach only 12% of the droop is used up, so a branch leaves the trunk
            // nearly level and bends down in its outer half.
            float mx = ox + side * 0.55f * reach, my = y + 0.12f * droop;
            float ex = ox + side * reach, ey = y + droop;
            mask.capsule(ox, y, mx, my, thick, 0.8f * thick);
            mask.capsule(mx, my, ex, ey, 0.8f * thick, std::max(0.5f, 0.2f * thick));
            for (int k = 1; k <= 4; ++k) {
                float s = float(k) / 5.0f;
                float tx = ox + side * reach * s, ty = y + droop * s * s;
                float hang = reach * random.range(0.12f, 0.3f) * (1.1f - s);
                mask.capsule(tx, ty, tx + side * 0.2f * hang, ty + hang, 0.5f * thick,
                             std::max(0.4f, 0.2f * thick));
            }
        }
    }
}

} // namespace duet::resgen
