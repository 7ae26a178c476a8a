/*
 * Gathers the antialiased coverage of many shapes in one grid of floats. Each stamp clips its
 * bounding box to the grid, turns the distance at every pixel centre into coverage and unites it
 * with what is there through cover(). blur() reworks the whole grid, so shapes stamped after it
 * stay crisp.
 */
#include "resources/generator/ShapeMask.h"

#include "resources/generator/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace duet::resgen {

ShapeMask::ShapeMask(int width, int height)
    : width_(width), height_(height), values_(size_t(width) * size_t(height), 0.0f) {}

void ShapeMask::clear() {
    std::fill(values_.begin(), values_.end(), 0.0f);
}

void ShapeMask::cover(int x, int y, float value) {
    float& v = values_[index(x, y)];
    // Union of overlapping antialiased shapes: treating them as independent avoids both
    // the seams of max() and the over-dark edges of addition.
    v = 1.0f - (1.0f - v) * (1.0f - value);
}

void ShapeMask::span(int y, float centre, float halfWidth, float strength) {
    if (y < 0 || y >= height_ || halfWidth <= 0 || strength <= 0) return;
    // The extra pixel on each side leaves room for the edge ramp. With centre 10.5 and halfWidth
    // 2, pixels 9 to 11 are full and 8 and 12 get 0.5 each, which adds up to the true width of 4.
    int x0 = std::max(0, int(std::floor(centre - halfWidth - 1.0f)));
    int x1 = std::min(width_ - 1, int(std::ceil(centre + halfWidth + 1.0f)));
    for (int x = x0; x <= x1; ++x) {
        float inside = halfWidth - std::fabs(float(x) + 0.5f - centre);
        float c = std::clamp(inside + 0.5f, 0.0f, 1.0f) * strength;
        if (c > 0) cover(x, y, c);
    }
}

void ShapeMask::capsule(float ax, float ay, float bx, float by, float ra, float rb) {
    float r = std::max(ra, rb) + 1.0f;
    int x0 = std::max(0, int(std::floor(std::min(ax, bx) - r)));
    int x1 = std::min(width_ - 1, int(std::ceil(std::max(ax, bx) + r)));
    int y0 = std::max(0, int(std::floor(std::min(ay, by) - r)));
    int y1 = std::min(height_ - 1, int(std::ceil(std::max(ay, by) + r)));
    float dx = bx - ax, dy = by - ay;
    // The lower bound avoids dividing by zero when both ends coincide, as disc() passes them; t is
    // then 0 and the shape is a circle of radius ra.
    float length2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = float(x) + 0.5f - ax, py = float(y) + 0.5f - ay;
            float t = std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f);
            // The radius is interpolated at the nearest point of the centre line, which gives the
            // taper.
            float distance = length(px - dx * t, py - dy * t) - (ra + (rb - ra) * t);
            float c = std::clamp(0.5f - distance, 0.0f, 1.0f);
            if (c > 0) cover(x, y, c);
        }
    }
}

void ShapeMask::disc(float cx, float cy, float radius) {
    capsule(cx, cy, cx, cy, radius, radius);
}

void ShapeMask::blur(int radius) {
    if (radius <= 0) return;
    float scale = 1.0f / float(2 * radius + 1);
    std::vector<float> source;
    // Rows: a running sum along each row, edges clamped.
    auto horizontal = [&] {
        for (int y = 0; y < height_; ++y) {
            float* row = &values_[index(0, y)];
            // The row is overwritten as it goes, while the window still needs the old values
            // behind x, hence the copy.
            source.assign(row, row + width_);
            auto at = [&](int x) { return source[size_t(std::clamp(x, 0, width_ - 1))]; };
            float sum = 0;
            for (int x = -radius; x <= radius; ++x)
                sum += at(x);
            for (int x = 0; x < width_; ++x) {
                row[x] = sum * scale;
                // Sliding the window costs one addition and one subtraction whatever the radius.
                // With radius 1 the row 1, 0, 0 becomes 2/3, 1/3, 0, the clamped left edge
                // counting twice.
                sum += at(x + radius + 1) - at(x - radius);
            }
        }
    };
    // Columns: one running sum per column, advanced a whole row at a time so memory is
    // read in order.
    auto vertical = [&] {
        // Rows above y are already blurred when they leave the window, so the sums must read from
        // a full copy.
        source = values_;
        std::vector<float> sums(size_t(width_), 0.0f);
        auto row = [&](int y) { return &source[index(0, std::clamp(y, 0, height_ - 1))]; };
        for (int y = -radius; y <= radius; ++y)
            for (int x = 0; x < width_; ++x)
                sums[size_t(x)] += row(y)[x];
        for (int y = 0; y < height_; ++y) {
            float* out = &values_[index(0, y)];
            const float* entering = row(y + radius + 1);
            const float* leaving = row(y - radius);
            for (int x = 0; x < width_; ++x) {
                out[x] = sums[size_t(x)] * scale;
                sums[size_t(x)] += entering[x] - leaving[x];
            }
        }
    };
    // Two passes turn the flat box into a tent-shaped falloff that reaches twice the radius.
    for (int repeat = 0; repeat < 2; ++repeat) {
        horizontal();
        vertical();
    }
}

} // namespace duet::resgen
