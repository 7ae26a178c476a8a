#pragma once

#include "platform/graphics/Color.h"

#include <string_view>

namespace duet {

// "949494" or "#949494" -> (148/255, 148/255, 148/255) at alpha. Leading hexadecimal digits
// are read and the rest ignored, as a hexadecimal scanner does; text without any gives black.
Color colorFromHex(std::string_view hex, double alpha);

} // namespace duet
