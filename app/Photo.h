#pragma once

#include "platform/graphics/Image.h"

namespace duet {

// One stock photo.
struct Photo {
    ImagePtr image;
};

} // namespace duet
