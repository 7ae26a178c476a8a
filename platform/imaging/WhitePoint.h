#pragma once

#include <array>

namespace duet {

// A white point given as a correlated colour temperature (kelvin) and a tint (an offset
// across the Planckian locus; positive is towards magenta, the photographers' convention).
struct WhitePoint {
    double temperature;
    double tint;
};

// The CIE XYZ tristimulus values, with Y = 1, of the white `w` names.
std::array<double, 3> whitePointXYZ(WhitePoint w);

// The 3 x 3 matrix (rows r, g, b) on linear sRGB that renders a scene lit by `from` as if it
// were lit by `to`, keeping the luminance of sRGB white.
std::array<double, 9> whiteBalanceMatrix(WhitePoint from, WhitePoint to);

} // namespace duet
