#pragma once

#include <cstdint>

namespace duet {

// Which source the home screen's grid shows. The ordinal is stored and compared.
enum class PhotoCategory : int32_t {
    photo = 0,    // images of the photo library
    video = 1,    // videos of the photo library
    unsplash = 2, // the stock photos among the resources
};

} // namespace duet
