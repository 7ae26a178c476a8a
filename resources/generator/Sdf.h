#pragma once

#include "resources/generator/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace duet::resgen::sdf {

// Signed distances in pixels: negative inside a shape, positive outside. Coverage of a
// pixel is 0.5 - distance, clamped: a one-pixel ramp centred on the edge.

inline float coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// A shape's outline drawn as a stroke of the given width centred on its edge.
inline float stroke(float distance, float width) {
    return std::fabs(distance) - 0.5f * width;
}

inline float circle(float px, float py, float cx, float cy, float radius) {
    return length(px - cx, py - cy) - radius;
}

inline float roundedBox(float px, float py, float cx, float cy, float halfWidth, float halfHeight,
                        float radius) {
    float qx = std::fabs(px - cx) - halfWidth + radius;
    float qy = std::fabs(py - cy) - halfHeight + radius;
    float outside = length(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance to the segment from a to b (a line with round caps once a width is subtracted).
inline float segment(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return length(px - ax - dx * t, py - ay - dy * t);
}

// Exact distance to a triangle.
inline float triangle(float px, float py, float ax, float ay, float bx, float by, float cx,
                      float cy) {
    float e0x = bx - ax, e0y = by - ay, e1x = cx - bx, e1y = cy - by, e2x = ax - cx, e2y = ay - cy;
    float v0x = px - ax, v0y = py - ay, v1x = px - bx, v1y = py - by, v2x = px - cx, v2y = py - cy;
    auto project = [](float vx, float vy, float ex, float ey, float& ox, float& oy) {
        float t = std::clamp((vx * ex + vy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        ox = vx - ex * t, oy = vy - ey * t;
    };
    float p0x, p0y, p1x, p1y, p2x, p2y;
    project(v0x, v0y, e0x, e0y, p0x, p0y);
    project(v1x, v1y, e1x, e1y, p1x, p1y);
    project(v2x, v2y, e2x, e2y, p2x, p2y);
    float s = e0x * e2y - e0y * e2x > 0 ? 1.0f : -1.0f;
    float d0 = p0x * p0x + p0y * p0y, d1 = p1x * p1x + p1y * p1y, d2 = p2x * p2x + p2y * p2y;
    float c0 = s * (v0x * e0y - v0y * e0x), c1 = s * (v1x * e1y - v1y * e1x),
          c2 = s * (v2x * e2y - v2y * e2x);
    float d = std::min({d0, d1, d2});
    float c = std::min({c0, c1, c2});
    return c > 0 ? -std::sqrt(d) : std::sqrt(d);
}

} // namespace duet::resgen::sdf
