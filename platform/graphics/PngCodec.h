#pragma once

#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <span>

namespace duet {

// Decodes any PNG (grey, palette, 16-bit, with or without alpha) into 8-bit premultiplied
// RGBA. encodePNG (ImageCodec.h) lives beside it in PngCodec.cpp.
Result<DecodedImage> decodePNG(std::span<const uint8_t> bytes, const DecodeOptions& options);

} // namespace duet
