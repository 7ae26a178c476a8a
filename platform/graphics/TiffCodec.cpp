#include "platform/graphics/TiffCodec.h"

#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ColorProfiles.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <tiffio.h>

namespace duet {

namespace {

constexpr std::string_view kFormat = "TIFF";
constexpr size_t kStripBytes = 64 * 1024;
// Decoding goes through a band of this many bytes at a time rather than a second copy
// of the whole picture.
constexpr size_t kBandBytes = 4 * 1024 * 1024;
constexpr size_t kMaxMessage = 1000;

// libtiff reports through process-wide handlers that print to stderr by default. Ours
// collect the text for the calling thread, which is the thread libtiff calls them on.
thread_local std::string tiffMessage;

void collectError(const char* module, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (tiffMessage.size() >= kMaxMessage) return;
    if (!tiffMessage.empty()) tiffMessage += "; ";
    if (module && *module) tiffMessage += std::string(module) + ": ";
    tiffMessage += text;
}

void ignoreWarning(const char*, const char*, va_list) {}

void startTiffSession() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(collectError);
        TIFFSetWarningHandler(ignoreWarning);
    });
    tiffMessage.clear();
}

Error tiffError(ImageCodecError code, const std::string& what) {
    std::string description = what;
    if (!tiffMessage.empty()) description += ": " + tiffMessage;
    return codecError(code, description);
}

// The byte source and sink libtiff sees instead of a file. Reading serves the caller's
// span; writing grows a vector (which libtiff also reads back while it writes).
struct MemoryStream {
    std::span<const uint8_t> input;
    std::vector<uint8_t>* output = nullptr;
    uint64_t position = 0;

    std::span<const uint8_t> bytes() const {
        return output ? std::span<const uint8_t>(*output) : input;
    }
};

MemoryStream& streamOf(thandle_t handle) {
    return *static_cast<MemoryStream*>(handle);
}

tmsize_t readBytes(thandle_t handle, void* buffer, tmsize_t count) {
    MemoryStream& stream = streamOf(handle);
    std::span<const uint8_t> bytes = stream.bytes();
    if (count <= 0 || stream.position >= bytes.size()) return 0;
    size_t n = std::min<uint64_t>(uint64_t(count), bytes.size() - stream.position);
    std::memcpy(buffer, bytes.data() + stream.position, n);
    stream.position += n;
    return tmsize_t(n);
}

tmsize_t writeBytes(thandle_t handle, void* buffer, tmsize_t count) {
    MemoryStream& stream = streamOf(handle);
    if (!stream.output || count < 0) return -1;
    try {
        uint64_t end = stream.position + uint64_t(count);
        if (end > stream.output->size()) stream.output->resize(end);
    } catch (const std::exception&) {
        return -1;
    }
    std::memcpy(stream.output->data() + stream.position, buffer, size_t(count));
    stream.position += uint64_t(count);
    return count;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
    MemoryStream& stream = streamOf(handle);
    int64_t base = whence == SEEK_CUR   ? int64_t(stream.position)
                   : whence == SEEK_END ? int64_t(stream.bytes().size())
                                        : 0;
    int64_t target = base + int64_t(offset);
    if (target < 0) return toff_t(-1);
    stream.position = uint64_t(target);
    return stream.position;
}

int closeStream(thandle_t) {
    return 0;
}
toff_t streamSize(thandle_t handle) {
    return streamOf(handle).bytes().size();
}
int noMapping(thandle_t, void**, toff_t*) {
    return 0;
}
void noUnmapping(thandle_t, void*, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

TiffFile openStream(MemoryStream& stream, const char* mode) {
    return TiffFile(TIFFClientOpen("TIFF data", mode, &stream, readBytes, writeBytes, seekTo,
                                   closeStream, streamSize, noMapping, noUnmapping));
}

ImageOrientation orientationOf(uint16_t tag) {
    return tag >= 1 && tag <= 8 ? ImageOrientation(tag) : ImageOrientation::Up;
}

// Bands start on strip or tile boundaries so that each strip or tile is decoded once.
uint32_t bandRows(TIFF* tiff, uint32_t width, uint32_t height) {
    uint32_t block = 0;
    if (TIFFIsTiled(tiff))
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &block);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &block);
    block = std::clamp<uint32_t>(block, 1, height);
    uint64_t wanted = std::max<uint64_t>(1, kBandBytes / (uint64_t(width) * 4));
    uint64_t blocks = (wanted + block - 1) / block;
    return uint32_t(std::min<uint64_t>(blocks * block, height));
}

// libtiff packs each pixel as A<<24 | B<<16 | G<<8 | R, already premultiplied.
void copyPackedRow(const uint32_t* packed, uint8_t* rgba, uint32_t width) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(rgba, packed, size_t(width) * 4);
    } else {
        for (uint32_t x = 0; x < width; ++x, rgba += 4) {
            rgba[0] = uint8_t(TIFFGetR(packed[x]));
            rgba[1] = uint8_t(TIFFGetG(packed[x]));
            rgba[2] = uint8_t(TIFFGetB(packed[x]));
            rgba[3] = uint8_t(TIFFGetA(packed[x]));
        }
    }
}

struct RgbaImageEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

Status readPixels(TIFF* tiff, uint16_t orientation, Bitmap& into) {
    char message[1024] = {};
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message))
        return codecError(kImageCodecCorrupt,
                          "TIFF picture cannot be decoded: " + std::string(message));
    std::unique_ptr<TIFFRGBAImage, RgbaImageEnd> end(&image);
    // Asking for the file's own orientation means no flips: rows come out as stored.
    image.req_orientation = orientation;

    uint32_t width = uint32_t(into.width()), height = uint32_t(into.height());
    uint32_t band = bandRows(tiff, width, height);
    std::vector<uint32_t> packed;
    try {
        packed.resize(size_t(width) * band);
    } catch (const std::bad_alloc&) {
        return codecError(kImageCodecTooLarge, "not enough memory to decode the TIFF picture");
    }
    for (uint32_t row = 0; row < height; row += band) {
        uint32_t rows = std::min(band, height - row);
        image.row_offset = int(row);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, packed.data(), width, rows))
            return tiffError(kImageCodecCorrupt, "TIFF pixel data cannot be decoded");
        for (uint32_t r = 0; r < rows; ++r)
            copyPackedRow(packed.data() + size_t(r) * width, into.row(int(row + r)), width);
    }
    return success();
}

std::vector<uint8_t> iccProfile(TIFF* tiff) {
    uint32_t size = 0;
    void* data = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &data) || !data) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return {bytes, bytes + size};
}

void writeHeader(TIFF* tiff, const Bitmap& bitmap, bool alpha) {
    size_t rowBytes = size_t(bitmap.width()) * (alpha ? 4 : 3);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(bitmap.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(bitmap.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, alpha ? 4 : 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(std::max<size_t>(1, kStripBytes / rowBytes)));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 72.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 72.0);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Our pixels are sRGB, and the file says so.
    const auto profile = srgbProfile();
    if (!profile.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.data());
    if (alpha) {
        // Unassociated alpha is what every viewer reads correctly; associated alpha is
        // shown wrongly by several.
        static const uint16_t kExtra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, kExtra);
    }
}

// libtiff may change a row in place while predicting, so each row goes through scratch.
void fillRow(const Bitmap& bitmap, int y, bool alpha, std::vector<uint8_t>& scratch) {
    if (alpha)
        unpremultiplyRow(bitmap.row(y), scratch.data(), bitmap.width());
    else
        std::memcpy(scratch.data(), bitmap.row(y), scratch.size());
}

Status writePixels(TIFF* tiff, const Bitmap& bitmap, bool alpha) {
    std::vector<uint8_t> scratch(size_t(bitmap.width()) * (alpha ? 4 : 3));
    for (int y = 0; y < bitmap.height(); ++y) {
        fillRow(bitmap, y, alpha, scratch);
        if (TIFFWriteScanline(tiff, scratch.data(), uint32_t(y), 0) < 0)
            return tiffError(kImageCodecEncodeFailed, "TIFF encoding failed");
    }
    if (!TIFFFlush(tiff)) return tiffError(kImageCodecEncodeFailed, "TIFF encoding failed");
    return success();
}

} // namespace

Result<DecodedImage> decodeTIFF(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    startTiffSession();
    MemoryStream stream{bytes};
    TiffFile tiff = openStream(stream, "r");
    if (!tiff) return tiffError(kImageCodecCorrupt, "TIFF data cannot be opened");

    uint32_t width = 0, height = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    if (auto size = checkPictureSize(kFormat, width, height, options); !size) return size.error();
    if (width > uint32_t(INT32_MAX / 4) || height > uint32_t(INT32_MAX))
        return codecError(kImageCodecTooLarge, "TIFF picture is too wide to decode");

    auto bitmap = allocateBitmap(kFormat, int(width), int(height));
    if (!bitmap) return bitmap.error();
    if (auto status = readPixels(tiff.get(), orientation, *bitmap); !status) return status.error();
    // A TIFF photo's Exif tags sit in its own directories; they are not carried over.
    return DecodedImage{std::move(*bitmap), orientationOf(orientation), iccProfile(tiff.get()), {}};
}

Result<std::vector<uint8_t>> encodeTIFF(const Bitmap& bitmap) {
    if (auto status = checkEncodable(kFormat, bitmap); !status) return status.error();
    // CMYK goes out as its naive RGB preview, like PNG, rather than as separations.
    if (bitmap.format() == PixelFormat::CMYK8) return encodeTIFF(bitmap.toRGB());

    startTiffSession();
    std::vector<uint8_t> out;
    MemoryStream stream{{}, &out};
    TiffFile tiff = openStream(stream, "w");
    if (!tiff) return tiffError(kImageCodecEncodeFailed, "the TIFF encoder cannot start");
    bool alpha = bitmap.format() == PixelFormat::RGBA8Premultiplied;
    writeHeader(tiff.get(), bitmap, alpha);
    if (auto status = writePixels(tiff.get(), bitmap, alpha); !status) return status.error();
    tiff.reset();
    return out;
}

} // namespace duet
