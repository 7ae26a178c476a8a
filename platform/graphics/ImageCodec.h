#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace duet {

enum class ImageFileType { JPEG, PNG, TIFF };

struct DecodedImage {
    Bitmap bitmap; // RGBA8Premultiplied, sRGB
    ImageOrientation orientation = ImageOrientation::Up;
    // The colour profile the file carried, as the decoder found it; decodeImage converts
    // the pixels from it to sRGB and clears it.
    std::vector<uint8_t> iccProfile;
    // The Exif block (a TIFF structure), when the file has one.
    std::vector<uint8_t> exif;
};

// The most pixels a picture may have, whether read or made: what we make, we must be able
// to read back. 100 megapixels are 400 MB as RGBA.
inline constexpr uint64_t kMaxPicturePixels = 100'000'000;

struct DecodeOptions {
    // Pictures with more pixels than this are refused before any pixel memory is taken.
    uint64_t maxPixels = kMaxPicturePixels;
};

// Errors use the domain "ImageCodec"; codes are the ImageCodecError values.
enum ImageCodecError {
    kImageCodecEmpty = 1,     // no bytes
    kImageCodecUnknownFormat, // no format we read, or one whose library is missing
    kImageCodecCorrupt,       // the data cannot be decoded (truncated or damaged)
    kImageCodecTooLarge,      // more pixels than the limit allows
    kImageCodecEncodeFailed,  // the encoder refused the bitmap
};

// Whether a picture of width x height pixels (each rounded up) is within kMaxPicturePixels;
// an error with the code kImageCodecTooLarge naming `what` and the size when it is not.
// Checked before pixels are allocated for anything we make, as decoding checks it.
Status checkPixelLimit(double width, double height, std::string_view what = "a picture");

// Sniffs the format from the first bytes: one of the formats we also write.
std::optional<ImageFileType> sniffImageType(std::span<const uint8_t> bytes);
// Whether the first bytes are those of any format decodeImage reads: the three above, and
// WebP, HEIC/HEIF, AVIF, GIF (its first frame) and BMP, which are read only.
bool isReadablePictureType(std::span<const uint8_t> bytes);
// The file type an output path asks for by its extension (jpg, jpeg, png, tif, tiff).
std::optional<ImageFileType> imageTypeForPath(const std::filesystem::path& path);

Result<DecodedImage> decodeImage(std::span<const uint8_t> bytes, const DecodeOptions& options = {});
Result<DecodedImage> decodeImageFile(const std::filesystem::path& path,
                                     const DecodeOptions& options = {});

// quality runs from 0 (smallest) to 1 (best), as on the phone.
Result<std::vector<uint8_t>> encodeJPEG(const Bitmap& bitmap, double quality);
Result<std::vector<uint8_t>> encodePNG(const Bitmap& bitmap);
// exif: the Exif block (a little-endian TIFF structure) whose camera, date, Exif and GPS
// fields the file carries (keptExifBlock, PhotoMetadata.h); none when empty.
Result<std::vector<uint8_t>> encodeTIFF(const Bitmap& bitmap, std::span<const uint8_t> exif = {});
Result<std::vector<uint8_t>> encodeImage(const Bitmap& bitmap, ImageFileType type,
                                         double quality = 0.92);

// Encodes and writes atomically; an earlier file at the path survives a failure.
Status writeImageFile(const Bitmap& bitmap, const std::filesystem::path& path, ImageFileType type,
                      double quality = 0.92);

} // namespace duet
