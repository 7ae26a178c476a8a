#pragma once

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageHeader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace duet {

// Decodes the first picture of a TIFF into premultiplied RGBA with rows as stored; the
// Orientation tag goes into DecodedImage::orientation. encodeTIFF (ImageCodec.h) lives
// beside it in TiffCodec.cpp.
Result<DecodedImage> decodeTIFF(std::span<const uint8_t> bytes, const DecodeOptions& options);

// Decodes the first picture as decodeTIFF does, failing where it fails, but keeps no pixels:
// a few megabytes at a time instead of the whole picture, for a caller that only needs to
// know that it decodes and what size it is.
Result<ImageHeader> verifyTIFF(std::span<const uint8_t> bytes, const DecodeOptions& options = {});

// The capture date of the TIFF's Exif directory (DateTimeOriginal, as Exif writes it), read
// where the file keeps it, in place; nothing without one.
std::optional<std::string> tiffCaptureDate(std::span<const uint8_t> bytes);

} // namespace duet
