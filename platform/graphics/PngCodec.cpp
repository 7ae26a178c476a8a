#include "platform/graphics/PngCodec.h"

#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/PngChunks.h"

#include <climits>
#include <cstring>
#include <png.h>
#include <string>

namespace duet {

namespace {

constexpr std::string_view kFormat = "PNG";

// png_image frees its internal state on error but not after success; the destructor
// covers both, as freeing twice is allowed.
class PngImage {
public:
    PngImage() {
        image_.version = PNG_IMAGE_VERSION;
        image_.opaque = nullptr;
    }
    ~PngImage() { png_image_free(&image_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image* get() { return &image_; }
    png_image* operator->() { return &image_; }
    std::string message() const { return image_.message; }

private:
    png_image image_{};
};

Error corrupt(const PngImage& image) {
    return codecError(kImageCodecCorrupt, "PNG data cannot be decoded: " + image.message());
}

uint32_t readBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// libpng's simplified reader stops after the last row and never looks further, so a file
// cut short after its image data would pass. Walking the chunk list to IEND catches it
// without decompressing anything.
bool reachesEndChunk(std::span<const uint8_t> bytes) {
    constexpr size_t kSignature = 8, kChunkOverhead = 12; // length, type, CRC
    size_t pos = kSignature;
    while (pos <= bytes.size() && bytes.size() - pos >= kChunkOverhead) {
        const uint8_t* chunk = bytes.data() + pos;
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
        uint64_t length = readBigEndian32(chunk);
        if (length > bytes.size() - pos - kChunkOverhead) return false;
        pos += kChunkOverhead + size_t(length);
    }
    return false;
}

// The straight-alpha copy libpng wants, packed without row padding.
std::vector<uint8_t> straightRgba(const Bitmap& bitmap) {
    size_t rowBytes = size_t(bitmap.width()) * 4;
    std::vector<uint8_t> out(rowBytes * size_t(bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y)
        unpremultiplyRow(bitmap.row(y), out.data() + rowBytes * size_t(y), bitmap.width());
    return out;
}

Result<std::vector<uint8_t>> writePng(png_uint_32 format, int width, int height,
                                      const uint8_t* pixels, size_t stride) {
    PngImage image;
    image->width = png_uint_32(width);
    image->height = png_uint_32(height);
    image->format = format;
    if (stride > size_t(INT32_MAX))
        return codecError(kImageCodecEncodeFailed, "the bitmap is too wide for PNG");
    // The bound is generous (no compression at all), which spares a second pass; the
    // result is trimmed afterwards.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(*image.get());
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(image.get(), out.data(), &size, 0, pixels, png_int_32(stride),
                                   nullptr))
        return codecError(kImageCodecEncodeFailed, "PNG encoding failed: " + image.message());
    out.resize(size);
    // libpng's writer marks the file as sRGB with an sRGB chunk, which rules out an iCCP one.
    out.shrink_to_fit();
    return out;
}

} // namespace

Result<DecodedImage> decodePNG(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    PngImage image;
    if (!png_image_begin_read_from_memory(image.get(), bytes.data(), bytes.size()))
        return corrupt(image);
    if (auto size = checkPictureSize(kFormat, image->width, image->height, options); !size)
        return size.error();
    if (image->width > INT_MAX / 4)
        return codecError(kImageCodecTooLarge, "PNG picture is too wide to decode");
    if (!reachesEndChunk(bytes))
        return codecError(kImageCodecCorrupt, "PNG data is truncated: it ends before IEND");

    auto bitmap = allocateBitmap(kFormat, int(image->width), int(image->height));
    if (!bitmap) return bitmap.error();
    image->format = PNG_FORMAT_RGBA;
    // 16-bit files without gamma information are sRGB-encoded in practice, as every
    // browser shows them; libpng would otherwise take them as linear and brighten them.
    image->flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!png_image_finish_read(image.get(), nullptr, bitmap->data(), png_int_32(bitmap->stride()),
                               nullptr))
        return corrupt(image);
    for (int y = 0; y < bitmap->height(); ++y)
        premultiplyRow(bitmap->row(y), bitmap->width());
    return DecodedImage{std::move(*bitmap), ImageOrientation::Up, pngIccProfile(bytes),
                        pngExifBlock(bytes)};
}

Result<std::vector<uint8_t>> encodePNG(const Bitmap& bitmap) {
    if (auto status = checkEncodable(kFormat, bitmap); !status) return status.error();
    switch (bitmap.format()) {
    case PixelFormat::RGBA8Premultiplied: {
        std::vector<uint8_t> straight = straightRgba(bitmap);
        return writePng(PNG_FORMAT_RGBA, bitmap.width(), bitmap.height(), straight.data(),
                        size_t(bitmap.width()) * 4);
    }
    case PixelFormat::RGB8:
        return writePng(PNG_FORMAT_RGB, bitmap.width(), bitmap.height(), bitmap.data(),
                        bitmap.stride());
    case PixelFormat::CMYK8:
        // PNG has no CMYK; the naive conversion is what a preview of such a bitmap shows.
        return encodePNG(bitmap.toRGB());
    }
    return codecError(kImageCodecEncodeFailed, "unknown pixel format for PNG");
}

} // namespace duet
