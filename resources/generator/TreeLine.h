#pragma once

#include "resources/generator/Noise.h"

#include <cstdint>

namespace duet::resgen {

// The spiky top of a distant conifer forest, as a height added above a ridge line. Trees
// sit one per cell with jittered position, height and width, so the row never repeats.
class TreeLine {
public:
    // spacing: average distance between trees; height: tallest tree; both in pixels.
    TreeLine(float spacing, float height, uint32_t seed);

    // How far the trees rise above the ground at horizontal position x.
    float height(float x) const;

private:
    float treeHeight(int cell, float x) const;

    float spacing_, height_;
    uint32_t seed_;
    Noise clumps_;
};

} // namespace duet::resgen
