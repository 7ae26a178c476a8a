/*
 * Holds a picture as JPEG bytes and makes pixels on request. make reads just the header, so extent
 * can answer without a decode. render decodes the whole stream on each call, keeps no result, and
 * cuts out the region asked for.
 */
#include "platform/graphics/JpegDataSource.h"

#include "platform/graphics/JpegCodec.h"

#include <cstring>
#include <turbojpeg.h>

namespace duet {

std::shared_ptr<const JpegDataSource>
JpegDataSource::make(std::shared_ptr<const std::vector<uint8_t>> bytes) {
    if (!bytes || bytes->empty()) return nullptr;
    tjhandle handle = tjInitDecompress();
    if (!handle) return nullptr;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    int status = tjDecompressHeader3(handle, bytes->data(), (unsigned long)bytes->size(), &width,
                                     &height, &subsampling, &colorspace);
    // Destroyed before the results are checked, so a refused header does not leak the handle.
    tjDestroy(handle);
    if (status != 0 || width <= 0 || height <= 0) return nullptr;
    return std::make_shared<const JpegDataSource>(std::move(bytes), width, height);
}

JpegDataSource::JpegDataSource(std::shared_ptr<const std::vector<uint8_t>> bytes, int width,
                               int height)
    : bytes_(std::move(bytes)), width_(width), height_(height) {}

Rect JpegDataSource::extent() const {
    return Rect(0, 0, width_, height_);
}

std::optional<Bitmap> JpegDataSource::render(const Rect& region) const {
    auto decoded = decodeJPEG(*bytes_, DecodeOptions{});
    if (!decoded) return std::nullopt;
    // Clipping to the extent keeps the row and column offsets below inside the decoded bitmap.
    Rect r = region.integral().intersection(extent());
    if (r.isEmpty()) return std::nullopt;
    if (r == extent()) return std::move(decoded->bitmap);
    Bitmap part(int(r.width()), int(r.height()));
    // Pixels are four bytes wide, so a region starting at x = 10 is copied from byte 40 of each
    // row.
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(part.row(y), decoded->bitmap.row(int(r.y()) + y) + 4 * size_t(r.x()),
                    4 * size_t(part.width()));
    return part;
}

std::shared_ptr<const std::vector<uint8_t>> jpegDataOf(const Image& image) {
    auto source = std::dynamic_pointer_cast<const JpegDataSource>(image.source());
    if (!source) return nullptr;
    // The returned pointer addresses the vector but shares ownership of the source, so the bytes
    // stay alive even after the image is gone.
    return std::shared_ptr<const std::vector<uint8_t>>(source, &source->bytes());
}

} // namespace duet
