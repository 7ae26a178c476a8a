#pragma once

#include "platform/graphics/Bitmap.h"

namespace duet {

// The 3 x 3 median of each channel, edges repeated: fills `out` with the pixels whose
// top-left corner is (x0, y0) in the input's coordinates (those inside the input).
void median3x3(const Bitmap& input, Bitmap& out, int x0, int y0);

} // namespace duet
