/*
 * Accumulates antialiased shapes as one coverage value per pixel. Spans and capsules clip
 * themselves to the mask, turn the distance from each pixel centre to the shape's edge into a soft
 * one-pixel ramp, and merge it through cover.
 */
#include "resources/generator/CoverageMask.h"

#include <algorithm>
#include <cmath>

namespace duet::resgen {

CoverageMask::CoverageMask(int width, int height)
    : width_(width), height_(height), values_(size_t(width) * size_t(height), 0.0f) {}

// Both values are expected in 0..1, which keeps the result there too: two half coverages give 1 -
// 0.5 * 0.5 = 0.75.
void CoverageMask::cover(int x, int y, float value) {
    float& v = values_[index(x, y)];
    // Union of overlapping antialiased shapes: treating them as independent avoids both
    // the seams of max() and the over-dark edges of addition.
    v = 1.0f - (1.0f - v) * (1.0f - value);
}

void CoverageMask::span(int y, float centre, float halfWidth, float strength) {
    if (y < 0 || y >= height_ || halfWidth <= 0 || strength <= 0) return;
    int x0 = std::max(0, int(std::floor(centre - halfWidth - 1.0f)));
    int x1 = std::min(width_ - 1, int(std::ceil(centre + halfWidth + 1.0f)));
    for (int x = x0; x <= x1; ++x) {
        // Positive inside the span. With centre 10.5 and half width 2, pixel 12 has its centre on
        // the edge and gets 0.5.
        float inside = halfWidth - std::fabs(float(x) + 0.5f - centre);
        float c = std::clamp(inside + 0.5f, 0.0f, 1.0f) * strength;
        if (c > 0) cover(x, y, c);
    }
}

void CoverageMask::capsule(float ax, float ay, float bx, float by, float ra, float rb) {
    float r = std::max(ra, rb) + 1.0f;
    int x0 = std::max(0, int(std::floor(std::min(ax, bx) - r)));
    int x1 = std::min(width_ - 1, int(std::ceil(std::max(ax, bx) + r)));
    int y0 = std::max(0, int(std::floor(std::min(ay, by) - r)));
    int y1 = std::min(height_ - 1, int(std::ceil(std::max(ay, by) + r)));
    float dx = bx - ax, dy = by - ay;
    // The floor avoids dividing by zero when both ends coincide, as they do for disc; t is then 0
    // and ra applies.
    float length2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = float(x) + 0.5f - ax, py = float(y) + 0.5f - ay;
            float t = std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f);
            float distance = std::hypot(px - dx * t, py - dy * t) - (ra + (rb - ra) * t);
            float c = std::clamp(0.5f - distance, 0.0f, 1.0f);
            if (c > 0) cover(x, y, c);
        }
    }
}

void CoverageMask::disc(float cx, float cy, float radius) { capsule(cx, cy, cx, cy, radius, radius); }

} // namespace duet::resgen
