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
// From this quality on (libjpeg's scale), chroma is kept at full resolution (4:4:4);
// below it, halved both ways (4:2:0). libvips turns subsampling off from the same quality,
// which keeps our files comparable with its output at the same setting.
inline constexpr int kJpegFullChromaQuality = 90;

} // namespace duet
