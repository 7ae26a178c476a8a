#include "platform/ui/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {

// The phone's curves are cubic Béziers from (0,0) to (1,1); solve x(s) = t for s by
// Newton steps (the curves are monotonic), then return y(s).
double cubicBezier(double x1, double y1, double x2, double y2, double t) {
    auto coord = [](double a, double b, double s) {
        return 3 * a * (1 - s) * (1 - s) * s + 3 * b * (1 - s) * s * s + s * s * s;
    };
    auto slope = [](double a, double b, double s) {
        return 3 * a * (1 - s) * (1 - s) + 6 * (b - a) * (1 - s) * s + 3 * (1 - b) * s * s;
    };
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double d = slope(x1, x2, s);
        if (std::abs(d) < 1e-9) break;
        s = std::clamp(s - (coord(x1, x2, s) - t) / d, 0.0, 1.0);
    }
    return coord(y1, y2, s);
}

// A damped harmonic oscillator that settles on 1 within the duration: the stiffness is
// chosen so the envelope has decayed to 0.1% by t = 1, as the phone's duration-based
// springs do, and the final frame snaps to exactly 1.
double springValue(double damping, double velocity, double t) {
    const double zeta = std::clamp(damping, 0.05, 1.0);
    const double omega = std::log(1000.0) / zeta; // natural frequency over the duration
    const double x0 = -1;                         // displacement from the target at the start
    if (zeta >= 1.0) return 1 + (x0 + (velocity + omega * x0) * t) * std::exp(-omega * t);
    const double wd = omega * std::sqrt(1 - zeta * zeta);
    const double b = (velocity + zeta * omega * x0) / wd;
    return 1 + std::exp(-zeta * omega * t) * (x0 * std::cos(wd * t) + b * std::sin(wd * t));
}

} // namespace

double AnimationCurve::value(double t, double duration) const {
    t = std::clamp(t, 0.0, 1.0);
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (kind) {
    case Kind::Linear:
        return t;
    case Kind::EaseIn:
        return cubicBezier(0.42, 0, 1, 1, t);
    case Kind::EaseOut:
        return cubicBezier(0, 0, 0.58, 1, t);
    case Kind::EaseInOut:
        return cubicBezier(0.42, 0, 0.58, 1, t);
    case Kind::Spring:
        return springValue(damping, initialVelocity * std::max(duration, 1e-6), t);
    }
    return t;
}

} // namespace duet
