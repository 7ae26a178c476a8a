#pragma once

#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <span>

namespace duet {

// "BM" followed by a file size and a header size a BMP can have.
bool isBmp(std::span<const uint8_t> bytes);
// Decodes a Windows bitmap: 1, 4 and 8 bits with a colour table (4 and 8 also run-length
// compressed), 16, 24 and 32 bits, with bit-field masks (and alpha where the masks give
// one). Bitmaps wrapping JPEG or PNG data are refused with an error.
Result<DecodedImage> decodeBMP(std::span<const uint8_t> bytes, const DecodeOptions& options);

} // namespace duet
