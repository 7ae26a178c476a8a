#include "export/JPGDownload.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegDataSource.h"
#include "platform/graphics/PhotoMetadata.h"

#include <cmath>

namespace duet {

namespace {

// The picture redrawn at (W x s, H x s) points on a canvas at displayScale.
ImagePtr redraw(const ImagePtr& decoded, double s, double displayScale) {
    Size points{decoded->pixelWidth() * s, decoded->pixelHeight() * s};
    // Sized before any canvas is made: at a camera's size an unneeded canvas is tens of
    // megabytes.
    const Size pixels = Canvas::pixelSizeFor(points, displayScale);
    if (pixels.width == decoded->pixelWidth() && pixels.height == decoded->pixelHeight())
        return decoded->withScale(displayScale, ImageOrientation::Up);
    Canvas canvas(points, displayScale, false);
    canvas.drawImage(*decoded, Rect(0, 0, points.width, points.height));
    return canvas.makeImage();
}

} // namespace

std::optional<SaveModelDetails> jpgDownload(const Image& working, double newWidth, double newheight,
                                            double quality, double displayScale) {
    auto pixels = working.uprightBitmap();
    if (!pixels || pixels->isEmpty()) return std::nullopt;
    auto encoded = encodeJPEG(*pixels, quality);
    if (!encoded) return std::nullopt;
    auto source = JpegDataSource::make(std::make_shared<const std::vector<uint8_t>>(
        withPhotoMetadata(std::move(*encoded), working.exif(), keepsLocation())));
    if (!source) return std::nullopt;
    ImagePtr decoded = Image::lazy(source, 1.0);

    double W = decoded->pixelWidth(), H = decoded->pixelHeight();
    double s = H < W ? newheight / H : newWidth / W;
    if (!(s > 0) || !std::isfinite(s)) return std::nullopt;
    ImagePtr result = redraw(decoded, s, displayScale);
    if (!result) return std::nullopt;
    // A redrawn picture is encoded again when it is stored, and keeps the photo's fields then.
    if (working.exif() && !jpegDataOf(*result)) result = result->withExif(working.exif());
    return SaveModelDetails{result, std::nullopt, SavingtypeMethod::JPG};
}

} // namespace duet
