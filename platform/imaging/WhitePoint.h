#pragma once

#include <array>

namespace duet {

// The colour, in linear sRGB with luminance 1, of white lit by a light of the given
// correlated colour temperature (kelvin) and tint (green-magenta offset off the Planckian
// locus; positive is towards magenta, the photographers' convention).
std::array<double, 3> whitePointRGB(double temperature, double tint);

} // namespace duet
