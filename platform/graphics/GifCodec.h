#pragma once

#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <span>

namespace duet {

// "GIF87a" or "GIF89a".
bool isGif(std::span<const uint8_t> bytes);
// Decodes the first frame of a GIF through giflib, opened on first use, on a transparent
// canvas of the file's screen size; later frames of an animation are not read at all.
Result<DecodedImage> decodeGIF(std::span<const uint8_t> bytes, const DecodeOptions& options);

} // namespace duet
