#pragma once

#include "platform/graphics/BlendMode.h"

#include <cstdint>

namespace duet {

// Blends n opaque premultiplied RGBA8 source pixels onto n opaque destination pixels in
// place; n is a multiple of 8. opacity and coverage (may be null) mean what they mean for
// blendRow. Both sides opaque is the case of photographs, where there is nothing to
// unpremultiply and the result stays opaque.
using OpaqueBlendKernel = void (*)(const uint8_t* src, uint8_t* dst, int n, float opacity,
                                   const uint8_t* coverage);

// The hand-vectorised AVX2 kernel for the mode, or null when the mode has none or the
// processor lacks AVX2 and FMA.
OpaqueBlendKernel avx2OpaqueKernel(BlendMode mode);

} // namespace duet
