#pragma once

#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <span>

namespace duet {

// Decodes the first picture of a TIFF into premultiplied RGBA with rows as stored; the
// Orientation tag goes into DecodedImage::orientation. encodeTIFF (ImageCodec.h) lives
// beside it in TiffCodec.cpp.
Result<DecodedImage> decodeTIFF(std::span<const uint8_t> bytes, const DecodeOptions& options);

} // namespace duet
