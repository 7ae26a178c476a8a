/*
 * Finds a picture's stored size and orientation without decoding its pixels. readImageHeader
 * sniffs the format, then lets TurboJPEG parse a JPEG header or picks the PNG fields out by their
 * offsets. Both readers refuse a size that is not positive, so a header that is returned has sides
 * of at least 1.
 */
#include "platform/graphics/ImageHeader.h"

#include "platform/graphics/ExifReader.h"
#include "platform/graphics/ImageCodec.h"

#include <memory>
#include <turbojpeg.h>

namespace duet {

namespace {

Error headerError(const std::string& why) {
    return Error{"ImageCodec", kImageCodecCorrupt, why};
}

Result<ImageHeader> jpegHeader(std::span<const uint8_t> bytes) {
    // Owning the handle this way has tjDestroy run on every return path.
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    if (!handle) return headerError("the JPEG decoder cannot start");
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), (unsigned long)bytes.size(), &width,
                            &height, &subsampling, &colorspace) != 0)
        return headerError("the JPEG header cannot be read");
    // A stream that ends before its frame header reads as tables only, of no size.
    if (width <= 0 || height <= 0) return headerError("the JPEG header names no size");
    return ImageHeader{width, height, ExifReader::orientationOfJpeg(bytes)};
}

// The IHDR chunk follows the eight-byte signature: length, "IHDR", width, height (big-endian).
Result<ImageHeader> pngHeader(std::span<const uint8_t> bytes) {
    // 24 bytes reach the end of the height: 8 of signature, 4 of length, 4 of chunk name and 4 for
    // each side.
    if (bytes.size() < 24) return headerError("the PNG header is cut short");
    const auto be32 = [&bytes](std::size_t at) {
        // Each byte is widened before its shift. The bytes 00 00 02 80 give 640; a field with its
        // top bit set turns negative and is refused below.
        return int((uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                   (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]));
    };
    const int width = be32(16), height = be32(20);
    if (width <= 0 || height <= 0) return headerError("the PNG header names no size");
    return ImageHeader{width, height, ImageOrientation::Up};
}

} // namespace

Result<ImageHeader> readImageHeader(std::span<const uint8_t> bytes) {
    // Unrecognised data is treated as TIFF here, so both end in the same unknown-format error.
    switch (sniffImageType(bytes).value_or(ImageFileType::TIFF)) {
    case ImageFileType::JPEG:
        return jpegHeader(bytes);
    case ImageFileType::PNG:
        return pngHeader(bytes);
    case ImageFileType::TIFF:
        break;
    }
    return Error{"ImageCodec", kImageCodecUnknownFormat, "no header reader for this format"};
}

} // namespace duet
