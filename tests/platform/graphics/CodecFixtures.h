#pragma once

#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace duet::test {

// Opaque RGBA whose colour changes slowly, as in a photo, so lossy codecs stay close.
Bitmap gradientBitmap(int width, int height);
// Opaque RGBA of pseudo-random colours (same seed, same pixels), which barely compresses.
Bitmap noiseBitmap(int width, int height, uint32_t seed = 1);
// Valid premultiplied RGBA covering every alpha from transparent to opaque.
Bitmap translucentBitmap(int width, int height);

// The largest difference of any component between two bitmaps of the same size and format.
int maxDifference(const Bitmap& a, const Bitmap& b);

// A PNG written byte by byte (stored zlib blocks), so tests can make the colour types,
// depths and broken headers our encoder never writes. pixels holds the packed rows
// without their filter bytes; rows it lacks are left out, so a header may claim more.
struct PngFixture {
    uint32_t width = 0, height = 0;
    uint8_t bitDepth = 8, colourType = 6;
    std::vector<uint8_t> palette, transparency, pixels;
};
std::vector<uint8_t> makePng(const PngFixture& png);

// An uncompressed little-endian RGB TIFF with its directory before the pixel data.
struct TiffFixture {
    uint32_t width = 0, height = 0;
    uint16_t orientation = 1;
    std::vector<uint8_t> rgb;
};
std::vector<uint8_t> makeTiff(const TiffFixture& tiff);

// A JPEG with one more marker segment right after its start-of-image marker.
std::vector<uint8_t> withSegmentAfterSoi(std::span<const uint8_t> jpeg, uint8_t marker,
                                         std::span<const uint8_t> payload);
// An APP1 payload ("Exif\0\0" and a TIFF block) whose first directory holds an image width
// entry and then the orientation entry.
std::vector<uint8_t> exifPayload(bool bigEndian, uint16_t orientation);

} // namespace duet::test
