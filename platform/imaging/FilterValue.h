#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <variant>
#include <vector>

namespace duet {

// A vector parameter: a point (x, y), a temperature and tint, or longer.
using FilterVector = std::vector<double>;
// Raw float data, such as the RGBA cells of a colour cube.
using FilterData = std::shared_ptr<const std::vector<float>>;

// One parameter value as it is set by key.
using FilterValue = std::variant<double, FilterVector, ImagePtr, FilterData, ColorSpace>;

} // namespace duet
