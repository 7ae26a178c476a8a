#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>

namespace duet {

// How much of each device pixel a parallelogram covers: the unit square mapped by an
// affine transform. Exact for axis-aligned shapes (the product of the overlaps along x and
// y); for turned shapes each axis uses the overlap of a one-pixel footprint across the
// shape's width, which antialiases edges and keeps thin lines thin.
class QuadCoverage {
public:
    enum class Span { None, Partial, Full };

    explicit QuadCoverage(const AffineTransform& unitToDevice);

    // The device pixels that can be touched, as whole-pixel bounds.
    Rect deviceBounds() const { return bounds_; }
    bool isEmpty() const { return empty_; }
    // Coverage 0..255 of the device pixels [x0, x0 + n) on row y. When the whole span is
    // covered it answers Full and may leave out untouched.
    Span row(int y, int x0, int n, uint8_t* out) const;

private:
    AffineTransform inverse_;
    double lengthU_ = 0, lengthV_ = 0; // the shape's width across each pair of edges, in pixels
    Rect bounds_;
    Rect inside_; // pixels known to be wholly covered (axis-aligned shapes only)
    bool empty_ = true;
};

} // namespace duet
