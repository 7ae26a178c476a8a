#pragma once

#include <cstddef>
#include <vector>

namespace duet::resgen {

// How much of each pixel a set of shapes covers, 0..1. Shapes are stamped one by one over
// their own bounding boxes and united, which is far cheaper than testing every shape at
// every pixel when a scene holds hundreds of leaves or trees.
class ShapeMask {
public:
    ShapeMask(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    float at(int x, int y) const { return values_[index(x, y)]; }
    void clear();

    // One row of a shape: the horizontal run [centre - halfWidth, centre + halfWidth] on
    // row y, antialiased at both ends and scaled by `strength` (vertical partial cover).
    void span(int y, float centre, float halfWidth, float strength = 1.0f);
    // A stroke from a to b whose radius tapers from ra to rb, with round ends.
    void capsule(float ax, float ay, float bx, float by, float ra, float rb);
    void disc(float cx, float cy, float radius);
    // Softens the edges with a box blur of the given radius, run twice for a smooth falloff;
    // far shapes seen through haze are never crisp.
    void blur(int radius);

private:
    size_t index(int x, int y) const { return size_t(y) * size_t(width_) + size_t(x); }
    void cover(int x, int y, float value);

    int width_, height_;
    std::vector<float> values_;
};

} // namespace duet::resgen
