#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace duet::resgen {

// The upper edge of a layer that fills everything below it (a ridge, a dune, a tree line):
// one edge height per column, with the slope kept for shading and antialiasing.
class Skyline {
public:
    // top(x) gives the edge's y at horizontal pixel position x (pixel centres are at +0.5).
    template <typename Top> Skyline(int width, Top&& top) : tops_(size_t(width) + 2) {
        for (int x = -1; x <= width; ++x)
            tops_[size_t(x + 1)] = top(float(x) + 0.5f);
        highest_ = *std::min_element(tops_.begin(), tops_.end());
    }

    float top(int x) const { return tops_[size_t(x + 1)]; }
    float slope(int x) const { return 0.5f * (tops_[size_t(x + 2)] - tops_[size_t(x)]); }
    // The smallest edge y: rows above it cannot be covered.
    float highest() const { return highest_; }

    // Fraction of pixel (x, y) below the edge, measured across the edge rather than down
    // the column so that steep flanks stay smooth.
    float coverage(int x, int y) const {
        float s = slope(x);
        float distance = (float(y) + 0.5f - top(x)) / std::sqrt(1.0f + s * s);
        return std::clamp(distance + 0.5f, 0.0f, 1.0f);
    }

private:
    std::vector<float> tops_;
    float highest_ = 0;
};

} // namespace duet::resgen
