#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <span>

namespace duet {

// The colour profiles pictures carry, through Little CMS: a picture read with a profile is
// turned into sRGB, which is what every kernel and screen assumes, and a picture written
// says it is sRGB.

// The sRGB profile the JPEG, PNG and TIFF files we write carry; made once.
std::span<const uint8_t> srgbProfile();

// Premultiplied RGBA pixels from the colours `profile` describes to sRGB (perceptual
// intent; alpha kept). Nothing to do for our own sRGB profile. An error, with the pixels
// left as they were, when the profile is damaged or is not an RGB one.
Status convertToSrgb(Bitmap& rgba, std::span<const uint8_t> profile);

// convertToSrgb, and when the profile cannot be used, one console line saying the colours are
// read as sRGB (the pixels stay as they are).
void applyColorProfile(Bitmap& rgba, std::span<const uint8_t> profile);

// CMYK pixels (0 = no ink) through their CMYK profile to opaque sRGB RGBA; an error when
// the profile is damaged or is not a CMYK one.
Result<Bitmap> cmykToSrgb(const Bitmap& cmyk, std::span<const uint8_t> profile);

} // namespace duet
