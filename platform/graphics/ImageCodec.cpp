#include "platform/graphics/ImageCodec.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ColorProfiles.h"
#include "platform/graphics/GifCodec.h"
#include "platform/graphics/HeifCodec.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PictureFile.h"
#include "platform/graphics/PngCodec.h"
#include "platform/graphics/TiffCodec.h"
#include "platform/graphics/WebpCodec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace duet {

namespace {

constexpr const char* kUnknownFormatText =
    "the data is not a JPEG, PNG, TIFF, WebP, HEIF, AVIF, GIF or BMP picture";

bool startsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic) {
    // The length test comes first, because std::equal would read past the end of data shorter than
    // the magic.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

bool isTiff(std::span<const uint8_t> bytes) {
    // Classic TIFF (42) and BigTIFF (43), which libtiff reads as well, in both byte orders.
    return startsWith(bytes, {'I', 'I', 42, 0}) || startsWith(bytes, {'M', 'M', 0, 42}) ||
           startsWith(bytes, {'I', 'I', 43, 0}) || startsWith(bytes, {'M', 'M', 0, 43});
}

std::string lowercaseExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold in a non-ASCII name.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

} // namespace

Status checkPixelLimit(double width, double height, std::string_view what) {
    // Sizes worked out in points and scales carry rounding dust.
    double w = std::ceil(width - 1e-9), h = std::ceil(height - 1e-9);
    // Written so that NaN fails too.
    if (w * h <= double(kMaxPicturePixels)) return success();
    // Converting NaN, infinity or a value beyond int64_t to an integer is undefined, so such sides
    // are put into words in the message.
    auto side = [](double v) {
        return std::isfinite(v) && v < 1e15 ? std::to_string(int64_t(v)) : std::string("too many");
    };
    return codecError(kImageCodecTooLarge, std::string(what) + " of " + side(w) + " x " + side(h) +
                                               " pixels exceeds the limit of " +
                                               std::to_string(kMaxPicturePixels) + " pixels");
}

std::optional<ImageFileType> sniffImageType(std::span<const uint8_t> bytes) {
    // FF D8 is the start-of-image marker; the third FF begins the marker that follows it.
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return ImageFileType::JPEG;
    if (startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return ImageFileType::PNG;
    if (isTiff(bytes)) return ImageFileType::TIFF;
    return std::nullopt;
}

std::optional<ImageFileType> imageTypeForPath(const std::filesystem::path& path) {
    // Only the name is looked at, so the file need not exist yet. path::extension keeps the dot,
    // hence the dots in the comparisons.
    std::string extension = lowercaseExtension(path);
    if (extension == ".jpg" || extension == ".jpeg") return ImageFileType::JPEG;
    if (extension == ".png") return ImageFileType::PNG;
    if (extension == ".tif" || extension == ".tiff") return ImageFileType::TIFF;
    return std::nullopt;
}

namespace {

// The formats that are read but never written, through their own libraries.
std::optional<Result<DecodedImage>> decodeReadOnlyFormat(std::span<const uint8_t> bytes,
                                                         const DecodeOptions& options) {
    if (isWebP(bytes)) return decodeWebP(bytes, options);
    if (isHeif(bytes)) return decodeHEIF(bytes, options);
    if (isGif(bytes)) return decodeGIF(bytes, options);
    if (isBmp(bytes)) return decodeBMP(bytes, options);
    return std::nullopt;
}

} // namespace

bool isReadablePictureType(std::span<const uint8_t> bytes) {
    return sniffImageType(bytes) || isWebP(bytes) || isHeif(bytes) || isGif(bytes) || isBmp(bytes);
}

namespace {

Result<DecodedImage> decodeAnyFormat(std::span<const uint8_t> bytes, const DecodeOptions& options);

// The pixels turned from the file's colour profile into sRGB. A profile that cannot be
// used is left out with a line: the picture is read as sRGB, as it was before profiles.
Result<DecodedImage> inSrgb(Result<DecodedImage> decoded) {
    if (!decoded || decoded->iccProfile.empty()) return decoded;
    applyColorProfile(decoded->bitmap, decoded->iccProfile);
    decoded->iccProfile.clear();
    return decoded;
}

} // namespace

Result<DecodedImage> decodeImage(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    return inSrgb(decodeAnyFormat(bytes, options));
}

namespace {

Result<DecodedImage> decodeAnyFormat(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    if (bytes.empty()) return codecError(kImageCodecEmpty, "the picture data is empty");
    auto type = sniffImageType(bytes);
    if (!type) {
        if (auto decoded = decodeReadOnlyFormat(bytes, options)) return std::move(*decoded);
        return codecError(kImageCodecUnknownFormat, kUnknownFormatText);
    }
    switch (*type) {
    case ImageFileType::JPEG:
        return decodeJPEG(bytes, options);
    case ImageFileType::PNG:
        return decodePNG(bytes, options);
    case ImageFileType::TIFF:
        return decodeTIFF(bytes, options);
    }
    return codecError(kImageCodecUnknownFormat, kUnknownFormatText);
}

} // namespace

Result<DecodedImage> decodeImageFile(const std::filesystem::path& path,
                                     const DecodeOptions& options) {
    auto bytes = readCheckedPictureFile(path, options.maxPixels);
    if (!bytes) return bytes.error();
    return decodeImage(*bytes, options);
}

Result<std::vector<uint8_t>> encodeImage(const Bitmap& bitmap, ImageFileType type, double quality) {
    switch (type) {
    case ImageFileType::JPEG:
        // Only JPEG uses the quality; the PNG and TIFF encoders are not given it.
        return encodeJPEG(bitmap, quality);
    case ImageFileType::PNG:
        return encodePNG(bitmap);
    case ImageFileType::TIFF:
        return encodeTIFF(bitmap);
    }
    return codecError(kImageCodecEncodeFailed, "unknown picture file type");
}

Status writeImageFile(const Bitmap& bitmap, const std::filesystem::path& path, ImageFileType type,
                      double quality) {
    auto bytes = encodeImage(bitmap, type, quality);
    // A failed encode returns here, before anything is written to the path.
    if (!bytes) return bytes.error();
    return writeFileAtomically(path, *bytes);
}

} // namespace duet
