#pragma once

#include "resources/generator/ShapeMask.h"

#include <cstdint>

namespace duet::resgen {

// The silhouette of a spruce: a narrow spire widening downwards in drooping tiers of
// branches, with ragged edges, on a short trunk.
class PineTree {
public:
    // x: trunk centre; baseY: where the trunk meets the ground; height: to the tip, in
    // pixels. bareTrunk: the fraction of the height below the lowest branches.
    PineTree(float x, float baseY, float height, uint32_t seed, float bareTrunk = 0.07f);

    void stamp(ShapeMask& mask) const;

private:
    float x_, baseY_, height_, bareTrunk_;
    uint32_t seed_;
};

} // namespace duet::resgen
