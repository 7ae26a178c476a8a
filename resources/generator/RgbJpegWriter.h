#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <vector>

namespace duet::resgen {

// Encodes an opaque RGBA picture as a JPEG that keeps R, G and B as they are instead of
// turning them into luma and chroma (Adobe marker, no transform). Lookup tables need it:
// the colour transform's own rounding would move table entries by several levels even at
// full quality, while without it only the transform of each block rounds. Every JPEG
// decoder reads such files. Errors use the domain "ImageCodec".
Result<std::vector<uint8_t>> encodeRgbJpeg(const Bitmap& picture, int quality);

} // namespace duet::resgen
