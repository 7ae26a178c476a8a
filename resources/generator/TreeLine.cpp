#include "resources/generator/TreeLine.h"

#include "resources/generator/Random.h"

#include <algorithm>
#include <cmath>

namespace duet::resgen {

TreeLine::TreeLine(float spacing, float height, uint32_t seed)
    : spacing_(spacing), height_(height), seed_(seed), clumps_(seed) {}

float TreeLine::treeHeight(int cell, float x) const {
    auto c = uint32_t(cell);
    float centre = (float(cell) + 0.2f + 0.6f * Random::hashUnit(c, 1, seed_)) * spacing_;
    // Trees grow in stands: a slow noise lifts and lowers whole groups.
    float stand = 0.6f + 0.5f * clumps_.gradient(centre / (spacing_ * 9.0f));
    float tall = height_ * stand * (0.5f + 0.5f * Random::hashUnit(c, 2, seed_));
    // Conifers are about three times taller than wide; the power keeps the tip sharp.
    float halfWidth = tall * (0.16f + 0.08f * Random::hashUnit(c, 3, seed_));
    float t = 1.0f - std::fabs(x - centre) / halfWidth;
    return t > 0 ? tall * std::pow(t, 1.25f) : 0.0f;
}

float TreeLine::height(float x) const {
    int cell = int(std::floor(x / spacing_));
    float h = 0;
    for (int c = cell - 2; c <= cell + 2; ++c)
        h = std::max(h, treeHeight(c, x));
    return h;
}

} // namespace duet::resgen
