#include "platform/imaging/WhitePoint.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {

using Matrix3 = std::array<double, 9>;
using Vector3 = std::array<double, 3>;

// Krystek's rational fit of the Planckian locus (Color Res. Appl. 10, 1985) in CIE 1960 uv,
// published for 1000 K to 15000 K; temperatures are held to that span, which takes in the
// 1000 K the Warmth adjustment aims at without extrapolating.
constexpr double minTemperature = 1000, maxTemperature = 15000;

std::array<double, 2> planckianUV(double t) {
    double u = (0.860117757 + 1.54118254e-4 * t + 1.28641212e-7 * t * t) /
               (1 + 8.42420235e-4 * t + 7.08145163e-7 * t * t);
    double v = (0.317398726 + 4.22806245e-5 * t + 4.20481691e-8 * t * t) /
               (1 - 2.89741816e-5 * t + 1.61456053e-7 * t * t);
    return {u, v};
}

// One tint unit moves the white 1/30000 along the isotherm in uv. The raw converters'
// 1/3000 would put the editor's tints (500 and 630) below the purple line, where white has
// no cone response to adapt; at this scale they stay within the real colours, about as far
// off the locus as those converters' own tint slider reaches (0.05).
constexpr double tintScale = 30000;

// The white in uv: on the locus, then along the isotherm, the normal to the locus there,
// turned towards magenta (smaller v) for a positive tint.
std::array<double, 2> whiteUV(WhitePoint w) {
    double t = std::clamp(w.temperature, minTemperature, maxTemperature);
    auto [u, v] = planckianUV(t);
    // The tangent by a central difference in mired, the unit in which the locus is smooth.
    double mired = 1e6 / t, h = 0.5;
    auto [u1, v1] = planckianUV(1e6 / (mired + h));
    auto [u2, v2] = planckianUV(1e6 / (mired - h));
    double du = u2 - u1, dv = v2 - v1, len = std::hypot(du, dv);
    double nu = dv / len, nv = -du / len;
    if (nv > 0) nu = -nu, nv = -nv;
    double offset = w.tint / tintScale;
    return {u + nu * offset, v + nv * offset};
}

Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                m[size_t(3 * r + c)] += a[size_t(3 * r + k)] * b[size_t(3 * k + c)];
    return m;
}

Vector3 times(const Matrix3& m, const Vector3& x) {
    return {m[0] * x[0] + m[1] * x[1] + m[2] * x[2], m[3] * x[0] + m[4] * x[1] + m[5] * x[2],
            m[6] * x[0] + m[7] * x[1] + m[8] * x[2]};
}

Matrix3 inverse(const Matrix3& m) {
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7],
                 i = m[8];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
            (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
            (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
}

// Linear sRGB (D65) to XYZ as IEC 61966-2-1 gives it; the way back is its exact inverse, so
// that equal whites give the identity.
constexpr Matrix3 rgbToXYZ = {0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522,
                              0.0721750, 0.0193339, 0.1191920, 0.9503041};

// Von Kries adaptation in the Hunt-Pointer-Estevez cone space. Its cone responses stay
// positive for the strongly tinted whites the editor uses, where the sharpened Bradford and
// CAT02 spaces turn one response negative.
constexpr Matrix3 xyzToCone = {0.4002400, 0.7076000, -0.0808100, -0.2263000, 1.1653200,
                               0.0457000, 0.0,       0.0,        0.9182200};

// Whites that leave the real colours can have a cone response of nought or below; holding
// each response above this keeps every gain finite and positive. No white inside the
// spectral locus comes near it.
constexpr double minResponse = 1e-3;

Vector3 coneResponse(WhitePoint w) {
    Vector3 lms = times(xyzToCone, whitePointXYZ(w));
    for (double& c : lms)
        c = std::isfinite(c) ? std::max(c, minResponse) : minResponse;
    return lms;
}

} // namespace

Vector3 whitePointXYZ(WhitePoint w) {
    auto [u, v] = whiteUV(w);
    // CIE 1960 uv to xy, then to XYZ at unit luminance.
    double d = 2 * u - 8 * v + 4;
    double x = 3 * u / d, y = 2 * v / d;
    return {x / y, 1.0, (1 - x - y) / y};
}

Matrix3 whiteBalanceMatrix(WhitePoint from, WhitePoint to) {
    Vector3 l0 = coneResponse(from), l1 = coneResponse(to);
    Matrix3 gains = {l1[0] / l0[0], 0, 0, 0, l1[1] / l0[1], 0, 0, 0, l1[2] / l0[2]};
    static const Matrix3 rgbToCone = multiply(xyzToCone, rgbToXYZ), coneToRGB = inverse(rgbToCone);
    Matrix3 m = multiply(coneToRGB, multiply(gains, rgbToCone));
    // The luminance sRGB white has after adaptation, brought back to 1.
    Vector3 white = times(rgbToXYZ, times(m, {1, 1, 1}));
    for (double& e : m)
        e /= white[1];
    return m;
}

} // namespace duet
