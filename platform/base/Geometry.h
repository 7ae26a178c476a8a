#pragma once

#include <cmath>

namespace duet {

// Geometry in the screen's convention: origin at the top left, y grows downwards.
// Units are points unless a function says pixels.

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
    bool isEmpty() const { return !(width > 0 && height > 0); }
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.isEmpty(); }
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }

    Rect intersection(const Rect& other) const;
    Rect unionWith(const Rect& other) const;
    // The smallest rectangle with whole-number edges that holds this one.
    Rect integral() const;
    Rect insetBy(double dx, double dy) const {
        return {x() + dx, y() + dy, width() - 2 * dx, height() - 2 * dy};
    }
    bool operator==(const Rect&) const = default;
};

// An affine map (x, y) -> (a x + c y + tx, b x + d y + ty), the row-vector convention of
// the phone's graphics library: concatenating t1 with t2 applies t1 first, then t2.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Angle in radians; positive turns +x towards +y (clockwise on a y-down screen).
    static AffineTransform rotation(double radians);

    // this, then other.
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform translatedBy(double x, double y) const {
        return translation(x, y).concat(*this);
    }
    AffineTransform scaledBy(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform rotatedBy(double radians) const { return rotation(radians).concat(*this); }
    AffineTransform inverted() const; // identity when not invertible
    bool isInvertible() const { return std::abs(determinant()) > 1e-12; }
    double determinant() const { return a * d - b * c; }
    bool isIdentity() const { return *this == AffineTransform{}; }
    // True when the map keeps axes axis-aligned without mirroring or swapping them.
    bool isScaleTranslate() const { return b == 0 && c == 0 && a > 0 && d > 0; }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the mapped rectangle.
    Rect apply(const Rect& r) const;

    bool operator==(const AffineTransform&) const = default;
};

// The largest rectangle of aspectRatio's shape that fits inside bounds, centred in it.
// An empty aspect ratio or bounds gives an empty rectangle at the centre of bounds.
Rect aspectFitRect(Size aspectRatio, const Rect& bounds);
// The smallest rectangle of aspectRatio's shape that covers bounds, centred on it.
Rect aspectFillRect(Size aspectRatio, const Rect& bounds);

} // namespace duet
