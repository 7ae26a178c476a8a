#pragma once

#include <cstdint>

namespace duet {

// The sRGB transfer curve, exact.
float srgbToLinear(float encoded);
float linearToSrgb(float linear);

// The same through tables, for kernels: an 8-bit encoded value to linear light, and linear
// light in 0...1 to the nearest 8-bit encoded value (fine enough that no level is lost).
float srgb8ToLinear(uint8_t encoded);
uint8_t linearToSrgb8(float linear);

// linearToSrgb8's table itself: entry i is the encoded value of linear light
// i / kLinearSteps, for i from 0 to kLinearSteps, for kernels that work out the entry in
// integers.
constexpr int kLinearSteps = 65535;
const uint8_t* linearStepsToSrgb8();

} // namespace duet
