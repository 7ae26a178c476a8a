#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace duet {

// Every codec reports through the one "ImageCodec" domain so callers switch on the code
// alone, whatever the format.
Error codecError(ImageCodecError code, std::string description);

// Judges the size a header claims before any pixel memory is taken, so a forged header
// cannot make us allocate gigabytes.
Status checkPictureSize(std::string_view format, int64_t width, int64_t height,
                        const DecodeOptions& options);

// A zero-filled bitmap; running out of memory becomes an error rather than an exception.
Result<Bitmap> allocateBitmap(std::string_view format, int width, int height,
                              PixelFormat pixelFormat = PixelFormat::RGBA8Premultiplied);

// Encoders refuse what they cannot write instead of producing an empty file.
Status checkEncodable(std::string_view format, const Bitmap& bitmap);

// Straight alpha as the file formats store it, to and from our premultiplied pixels.
void premultiplyRow(uint8_t* rgba, int width);
void unpremultiplyRow(const uint8_t* premultiplied, uint8_t* straight, int width);

} // namespace duet
