#pragma once

#include "platform/graphics/BlendMode.h"

#include <cstdint>

namespace duet {

// Blends n premultiplied RGBA8 source pixels onto n destination pixels in place, with the
// arithmetic of the PDF imaging model on the gamma-encoded values.
//
// opacity multiplies the source (a drawing's global alpha). coverage, when given, is the
// shape of the drawing (edge antialiasing, clip masks) per pixel, 0 to 255: the result
// reaches the destination in that proportion. Keeping the two apart matters for the modes
// that are not "source over" (source in, plus darker): a pixel half covered by an edge is
// halfway between the old destination and the full result.
void blendRow(BlendMode mode, const uint8_t* src, uint8_t* dst, int n, float opacity,
              const uint8_t* coverage);

// The same with one source colour for the whole row.
void blendSolidRow(BlendMode mode, const uint8_t rgba[4], uint8_t* dst, int n, float opacity,
                   const uint8_t* coverage);

} // namespace duet
