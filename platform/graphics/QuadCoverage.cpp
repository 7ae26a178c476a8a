/*
 * Measures pixel coverage by mapping device pixel centres back into the unit square and
 * multiplying one overlap per axis. The constructor prepares the inverse, the widths and, for
 * unturned shapes, a fully covered rectangle, which row uses to answer without computing anything.
 */
#include "platform/graphics/QuadCoverage.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {

// Overlap of the footprint [t - 0.5, t + 0.5] with the span [0, length].
inline double overlap(double t, double length) {
    // For length 10 and t = 0.25 this gives 0.75 - 0 = 0.75. A shape 0.2 wide never gives more
    // than 0.2, and a footprint outside gives a negative difference, clamped to 0.
    return std::clamp(std::min(t + 0.5, length) - std::max(t - 0.5, 0.0), 0.0, 1.0);
}

} // namespace

QuadCoverage::QuadCoverage(const AffineTransform& m) {
    // A transform without an inverse leaves the shape empty with zero lengths, so row answers
    // None.
    if (!m.isInvertible()) return;
    inverse_ = m.inverted();
    // |grad u| is how fast u changes per device pixel; the shape spans u in [0, 1].
    double gu = std::hypot(inverse_.a, inverse_.c), gv = std::hypot(inverse_.b, inverse_.d);
    // Multiplying u by this length turns it into pixels from the edge: a shape 20 pixels wide has
    // a gradient of 0.05 and a length of 20.
    lengthU_ = 1.0 / gu, lengthV_ = 1.0 / gv;
    bounds_ = m.apply(Rect(0, 0, 1, 1)).integral();
    empty_ = bounds_.isEmpty();
    if (m.b == 0 && m.c == 0) {
        Rect r = m.apply(Rect(0, 0, 1, 1));
        // Rounding goes inward: edges at 2.3 and 7.8 leave pixels 3 to 6 as wholly covered.
        double x0 = std::ceil(r.minX()), y0 = std::ceil(r.minY());
        double x1 = std::floor(r.maxX()), y1 = std::floor(r.maxY());
        if (x1 > x0 && y1 > y0) inside_ = Rect(x0, y0, x1 - x0, y1 - y0);
    }
}

QuadCoverage::Span QuadCoverage::row(int y, int x0, int n, uint8_t* out) const {
    if (!inside_.isEmpty() && y >= inside_.minY() && y < inside_.maxY() && x0 >= inside_.minX() &&
        x0 + n <= inside_.maxX())
        return Span::Full;
    double py = y + 0.5;
    bool any = false, full = true;
    for (int i = 0; i < n; ++i) {
        double px = x0 + i + 0.5;
        double u = inverse_.a * px + inverse_.c * py + inverse_.tx;
        double v = inverse_.b * px + inverse_.d * py + inverse_.ty;
        double c = overlap(u * lengthU_, lengthU_) * overlap(v * lengthV_, lengthV_);
        uint8_t b = uint8_t(std::lround(c * 255.0));
        out[i] = b;
        any |= b != 0;
        full &= b == 255;
    }
    return !any ? Span::None : (full ? Span::Full : Span::Partial);
}

} // namespace duet
