#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"

#include <span>

namespace duet {

// What a picture file's first bytes say without decoding its pixels: the stored size and
// the orientation. JPEG and PNG only; other formats give an error (decode them instead).
struct ImageHeader {
    int width = 0;
    int height = 0;
    ImageOrientation orientation = ImageOrientation::Up;
};

Result<ImageHeader> readImageHeader(std::span<const uint8_t> bytes);

} // namespace duet
