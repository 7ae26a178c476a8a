#pragma once

#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <span>

namespace duet {

// Decodes a JPEG into opaque premultiplied RGBA with the Exif orientation beside it; the
// pixels stay as stored. encodeJPEG (ImageCodec.h) lives beside it in JpegCodec.cpp.
Result<DecodedImage> decodeJPEG(std::span<const uint8_t> bytes, const DecodeOptions& options);

// The libjpeg quality (1..100) for a phone-style quality from 0 to 1.
int jpegQuality(double quality);

} // namespace duet
