#include "platform/graphics/PngCodec.h"

#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ParallelDeflate.h"
#include "platform/graphics/PngChunks.h"

#include <climits>
#include <cstring>
#include <png.h>
#include <string>
#include <zlib.h>

namespace duet {

namespace {

constexpr std::string_view kPngFormat = "PNG";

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

void appendBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t bytes[] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

// One chunk: length, type, data and the CRC of type and data.
void appendChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
    appendBigEndian32(out, uint32_t(data.size()));
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + typeAt, uInt(4 + data.size()));
    appendBigEndian32(out, uint32_t(crc));
}

constexpr uint8_t kColourTypeRgb = 2, kColourTypeRgba = 6;
constexpr uint8_t kSrgbPerceptual = 0;
// On filtered photographs level 4 comes within 5 % of level 6's size in half its time.
constexpr int kCompressionLevel = 4;
constexpr size_t kChunkOverhead = 12;

// The picture's rows as the file stores them: RGB when every pixel is opaque (a quarter
// less to compress and store), else straight-alpha RGBA.
struct PngRows {
    int channels;
    ParallelDeflate::RowSource row;
};

PngRows pngRows(const Bitmap& bitmap) {
    if (bitmap.format() == PixelFormat::RGB8)
        return {3, [&bitmap](int y, uint8_t* out) {
                    std::memcpy(out, bitmap.row(y), size_t(bitmap.width()) * 3);
                }};
    if (bitmap.isOpaque())
        return {3, [&bitmap](int y, uint8_t* out) {
                    const uint8_t* in = bitmap.row(y);
                    for (int x = 0; x < bitmap.width(); ++x, in += 4, out += 3)
                        out[0] = in[0], out[1] = in[1], out[2] = in[2];
                }};
    return {4, [&bitmap](int y, uint8_t* out) {
                unpremultiplyRow(bitmap.row(y), out, bitmap.width());
            }};
}

std::vector<uint8_t> headerData(const Bitmap& bitmap, int channels) {
    std::vector<uint8_t> ihdr;
    appendBigEndian32(ihdr, uint32_t(bitmap.width()));
    appendBigEndian32(ihdr, uint32_t(bitmap.height()));
    // 8 bits per sample, deflate, adaptive filtering, no interlace.
    const uint8_t rest[] = {8, channels == 4 ? kColourTypeRgba : kColourTypeRgb, 0, 0, 0};
    ihdr.insert(ihdr.end(), rest, rest + sizeof rest);
    return ihdr;
}

// The image data is deflated in bands on every core (ParallelDeflate) and each piece of
// the joined stream becomes an IDAT chunk of its own, which readers take as one stream. A
// band that fails leaves the file unfinished, and it is dropped with the error.
Result<std::vector<uint8_t>> writePng(const Bitmap& bitmap) {
    PngRows rows = pngRows(bitmap);
    size_t rowBytes = size_t(bitmap.width()) * size_t(rows.channels);
    if (rowBytes + 1 > size_t(INT32_MAX))
        return codecError(kImageCodecEncodeFailed, "the bitmap is too wide for PNG");
    try {
        const DeflateOptions options{kCompressionLevel, RowFilter::Adaptive, rows.channels};
        std::vector<uint8_t> out;
        // Room for the longest the file can be, so it is never moved while it grows; only
        // the pages the file fills are ever touched.
        out.reserve(1024 + ParallelDeflate::bound(bitmap.height(), rowBytes, options) +
                    kChunkOverhead * size_t(bitmap.height() + 4));
        const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        out.insert(out.end(), signature, signature + sizeof signature);
        appendChunk(out, "IHDR", headerData(bitmap, rows.channels));
        // Our pixels are sRGB; saying so keeps viewers from guessing at a gamma. The sRGB
        // chunk rules out an iCCP one.
        const uint8_t intent[] = {kSrgbPerceptual};
        appendChunk(out, "sRGB", intent);
        ParallelDeflate::compress(bitmap.height(), rowBytes, rows.row, options,
                                  [&](std::span<const uint8_t> piece) {
                                      if (!piece.empty()) appendChunk(out, "IDAT", piece);
                                  });
        appendChunk(out, "IEND", {});
        return out;
    } catch (const std::bad_alloc&) {
        return codecError(kImageCodecEncodeFailed, "not enough memory to encode the PNG picture");
    } catch (const std::exception& error) {
        return codecError(kImageCodecEncodeFailed,
                          std::string("PNG encoding failed: ") + error.what());
    }
}

} // namespace

Result<DecodedImage> decodePNG(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    PngImage image;
    if (!png_image_begin_read_from_memory(image.get(), bytes.data(), bytes.size()))
        return corrupt(image);
    if (auto size = checkPictureSize(kPngFormat, image->width, image->height, options); !size)
        return size.error();
    if (image->width > INT_MAX / 4)
        return codecError(kImageCodecTooLarge, "PNG picture is too wide to decode");
    if (!reachesEndChunk(bytes))
        return codecError(kImageCodecCorrupt, "PNG data is truncated: it ends before IEND");

    auto bitmap = allocateBitmap(kPngFormat, int(image->width), int(image->height));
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
    if (auto status = checkEncodable(kPngFormat, bitmap); !status) return status.error();
    // PNG has no CMYK; the naive conversion is what a preview of such a bitmap shows.
    if (bitmap.format() == PixelFormat::CMYK8) return writePng(bitmap.toRGB());
    return writePng(bitmap);
}

} // namespace duet
