#pragma once

#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <span>

namespace duet {

// "RIFF....WEBP".
bool isWebP(std::span<const uint8_t> bytes);
// Decodes a WebP picture (lossy or lossless, the first frame of an animation) through
// libwebp, opened on first use, with its embedded colour profile.
Result<DecodedImage> decodeWebP(std::span<const uint8_t> bytes, const DecodeOptions& options);

} // namespace duet
