#include "platform/imaging/WhitePoint.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {

// The Planckian locus in CIE 1931 xy, after Kim et al.'s cubic fits; valid from 1667 K to
// 25000 K, so temperatures are held to that range.
std::array<double, 2> planckianXY(double t) {
    t = std::clamp(t, 1667.0, 25000.0);
    double x =
        t <= 4000 ? -0.2661239e9 / (t * t * t) - 0.2343589e6 / (t * t) + 0.8776956e3 / t + 0.179910
                  : -3.0258469e9 / (t * t * t) + 2.1070379e6 / (t * t) + 0.2226347e3 / t + 0.240390;
    double y = t <= 2222 ? -1.1063814 * x * x * x - 1.34811020 * x * x + 2.18555832 * x - 0.20219683
               : t <= 4000
                   ? -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867
                   : 3.0817580 * x * x * x - 5.87338670 * x * x + 3.75112997 * x - 0.37001483;
    return {x, y};
}

} // namespace

std::array<double, 3> whitePointRGB(double temperature, double tint) {
    // Past a shift of one unit in uv every colour is far outside the gamut.
    tint = std::clamp(tint, -3000.0, 3000.0);
    auto [x, y] = planckianXY(temperature);
    // Tint moves across the locus in CIE 1960 uv, one unit being 1/3000 as in raw converters.
    double d = -2 * x + 12 * y + 3;
    double u = 4 * x / d, v = 6 * y / d;
    auto [x2, y2] = planckianXY(temperature * 1.01);
    double d2 = -2 * x2 + 12 * y2 + 3;
    double du = 4 * x2 / d2 - u, dv = 6 * y2 / d2 - v, len = std::hypot(du, dv);
    if (len > 0) {
        u += -dv / len * (-tint / 3000.0);
        v += du / len * (-tint / 3000.0);
    }
    double den = 2 * u - 8 * v + 4;
    x = 3 * u / den, y = std::max(2 * v / den, 1e-3);
    double X = x / y, Z = (1 - x - y) / y;
    std::array<double, 3> rgb = {3.2404542 * X - 1.5371385 - 0.4985314 * Z,
                                 -0.9692660 * X + 1.8760108 + 0.0415560 * Z,
                                 0.0556434 * X - 0.2040259 + 1.0572252 * Z};
    // Extreme tints leave the gamut (and may put uv where xy has no value): bounds keep
    // every channel's gain finite and positive.
    for (double& c : rgb)
        c = std::isfinite(c) ? std::clamp(c, 1e-3, 1e3) : 1e-3;
    return rgb;
}

} // namespace duet
