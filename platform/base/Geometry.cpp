/*
 * Implements the rectangle and affine arithmetic on plain values, without shared state. Rectangles
 * are combined through their edges and turned back into origin and size, and transforms follow the
 * row-vector order, which decides how every product here is written.
 */
#include "platform/base/Geometry.h"

#include <algorithm>

namespace duet {

Rect Rect::intersection(const Rect& o) const {
    double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    // Rectangles that only touch don't overlap: 0..10 and 10..20 give x0 = x1 = 10, hence an empty
    // result.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& o) const {
    // Without these checks an empty rectangle at the origin would stretch the union to (0, 0).
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    double x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::integral() const {
    // A hair of tolerance so that 292.99999999 counts as 293 rather than growing a pixel.
    const double eps = 1e-9;
    // Edges 0.5 and 2.2 become 0 and 3. The clamp below keeps a negative size from coming out.
    double x0 = std::floor(minX() + eps), y0 = std::floor(minY() + eps);
    double x1 = std::ceil(maxX() - eps), y1 = std::ceil(maxY() - eps);
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

AffineTransform AffineTransform::rotation(double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    // Snap the exact quarter turns so that rotated frames stay pixel-exact.
    auto snap = [](double v) { return std::abs(v) < 1e-15 ? 0.0 : v; };
    // The computed cosine of a quarter turn is about 6e-17, not 0; isScaleTranslate compares with
    // exact zero, so such residue matters.
    return {snap(c), snap(s), snap(-s), snap(c), 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // Order counts: moving by 5 and then scaling by 2 gives tx = 5 * 2 = 10, while the reverse
    // leaves 5.
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::inverted() const {
    double det = determinant();
    // Same limit as isInvertible, which callers need to tell this fallback from a real inverse.
    if (std::abs(det) <= 1e-12) return identity();
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is undone after the linear part: scale 2 with tx 10 gives ia 0.5 and tx -5,
    // taking 10 back to 0.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed, as a rotation can make any of them the extreme one.
    Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                  apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

static Rect aspectRect(Size aspect, const Rect& bounds, bool fill) {
    if (aspect.isEmpty() || bounds.isEmpty()) return {bounds.midX(), bounds.midY(), 0, 0};
    double sx = bounds.width() / aspect.width, sy = bounds.height() / aspect.height;
    // A 4 by 3 shape in 100 by 100 has sx 25 and sy 33.3: fitting gives 100 by 75, filling 133.3
    // by 100.
    double s = fill ? std::max(sx, sy) : std::min(sx, sy);
    double w = aspect.width * s, h = aspect.height * s;
    return {bounds.midX() - w / 2, bounds.midY() - h / 2, w, h};
}

Rect aspectFitRect(Size aspectRatio, const Rect& bounds) {
    return aspectRect(aspectRatio, bounds, false);
}
Rect aspectFillRect(Size aspectRatio, const Rect& bounds) {
    return aspectRect(aspectRatio, bounds, true);
}

} // namespace duet
