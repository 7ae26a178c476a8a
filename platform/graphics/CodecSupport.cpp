/*
 * Shared checks and row conversions for picture codecs. checkPictureSize works on bare numbers, so
 * a decoder can call it before allocateBitmap takes any memory, and both hand failures back as
 * values built by codecError. The row functions change four-byte pixels between straight and
 * premultiplied alpha, one row per call.
 */
#include "platform/graphics/CodecSupport.h"

#include <new>

namespace duet {

Error codecError(ImageCodecError code, std::string description) {
    return Error{"ImageCodec", code, std::move(description)};
}

Status checkPictureSize(std::string_view format, int64_t width, int64_t height,
                        const DecodeOptions& options) {
    std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0)
        return codecError(kImageCodecCorrupt,
                          std::string(format) + " header claims an impossible size of " + size);
    // Both sides are positive by now and are widened before multiplying: in 32 bits, 65536 x 65536
    // would wrap to 0 and slip under the limit. A picture of exactly maxPixels still passes.
    uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (pixels > options.maxPixels)
        return codecError(kImageCodecTooLarge, std::string(format) + " picture of " + size +
                                                   " pixels (" + std::to_string(pixels) +
                                                   ") exceeds the limit of " +
                                                   std::to_string(options.maxPixels) + " pixels");
    return success();
}

// Applies no limit of its own, so a size taken from a file should go through checkPictureSize
// first.
Result<Bitmap> allocateBitmap(std::string_view format, int width, int height,
                              PixelFormat pixelFormat) {
    try {
        return Bitmap(width, height, pixelFormat, ColorSpace::SRGB);
    } catch (const std::bad_alloc&) {
        return codecError(kImageCodecTooLarge, "not enough memory for a " + std::string(format) +
                                                   " picture of " + std::to_string(width) + " x " +
                                                   std::to_string(height) + " pixels");
    }
}

Status checkEncodable(std::string_view format, const Bitmap& bitmap) {
    if (bitmap.isEmpty())
        return codecError(kImageCodecEncodeFailed,
                          "cannot write an empty bitmap as " + std::string(format));
    // Nothing is written that could not be read back.
    return checkPixelLimit(bitmap.width(), bitmap.height(), std::string(format) + " picture");
}

void premultiplyRow(uint8_t* rgba, int width) {
    for (int x = 0; x < width; ++x, rgba += 4) {
        uint8_t a = rgba[3];
        // At full alpha the straight and premultiplied values are equal, so opaque pixels are left
        // untouched.
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            rgba[c] = premultiply(rgba[c], a);
    }
}

// Each pixel's alpha is read before anything is written and each byte depends only on its own
// position, so both pointers may name the same row.
void unpremultiplyRow(const uint8_t* premultiplied, uint8_t* straight, int width) {
    for (int x = 0; x < width; ++x, premultiplied += 4, straight += 4) {
        uint8_t a = premultiplied[3];
        for (int c = 0; c < 3; ++c)
            straight[c] = a == 255 ? premultiplied[c] : unpremultiply(premultiplied[c], a);
        straight[3] = a;
    }
}

} // namespace duet
