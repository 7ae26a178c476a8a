#pragma once

#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <span>

namespace duet {

// An ISO media file whose brands name a HEIF still picture: HEIC, HEIF or AVIF.
bool isHeif(std::span<const uint8_t> bytes);
// Decodes the primary picture of a HEIC, HEIF or AVIF file through libheif, opened on first
// use: turned upright as the file says, with its embedded colour profile.
Result<DecodedImage> decodeHEIF(std::span<const uint8_t> bytes, const DecodeOptions& options);

} // namespace duet
