/*
 * Maps a box on the screen to pixels of the picture. The picture is fitted into its frame, the box
 * is taken relative to that fit, and the result is scaled up, made whole, clipped and copied out
 * row by row. A video follows the same idea but stops at the rectangle, leaving the cut to its
 * exporter. The functions share no state.
 */
#include "tools/ImageCrop.h"

#include "platform/base/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace duet {
namespace {

Error cropError(int code, std::string description) {
    return Error{"ImageCrop", code, std::move(description)};
}

// The region must be whole and lie inside the source, since the row copies check no bounds; `crop`
// sees to both. Source and result share one format, so bytes move over without conversion.
Bitmap copyRegion(const Bitmap& source, const Rect& region) {
    Bitmap out = Bitmap::uninitialized(int(region.width()), int(region.height()), source.format(),
                                       source.colorSpace());
    const size_t bpp = size_t(bytesPerPixel(source.format()));
    const size_t rowBytes = bpp * size_t(out.width());
    // Rows in bands on the pool's threads: a large cut is bound by touching fresh pages,
    // which spreads over cores.
    parallelFor(0, out.height(), 64, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::memcpy(out.row(y), source.row(int(region.y()) + y) + bpp * size_t(region.x()),
                        rowBytes);
    });
    return out;
}

} // namespace

Rect ImageCrop::displayedRect(Size image, const Rect& frame) {
    if (image.isEmpty()) return {frame.origin, Size{}};
    // The smaller ratio keeps the whole picture visible: 4000 by 3000 in a 400 by 400 frame gives
    // 0.1, so 400 by 300 placed 50 down.
    const double k = std::min(frame.width() / image.width, frame.height() / image.height);
    const double w = image.width * k, h = image.height * k;
    return {frame.x() + (frame.width() - w) / 2, frame.y() + (frame.height() - h) / 2, w, h};
}

Rect ImageCrop::relativeRect(const Rect& cropBox, const Rect& displayed) {
    return {cropBox.x() - displayed.x(), cropBox.y() - displayed.y(), cropBox.width(),
            cropBox.height()};
}

double ImageCrop::unitsPerPoint(Size image, Size frame) {
    // This is the inverse of the fitting ratio in `displayedRect`: 4000 by 3000 in 400 by 400
    // gives the larger of 10 and 7.5. A frame with a zero side gives infinity, which `crop` turns
    // into an error.
    return std::max(image.width / frame.width, image.height / frame.height);
}

Result<ImagePtr> ImageCrop::crop(const ImagePtr& image, const Rect& relative, double f) {
    auto upright = image ? image->uprightBitmap() : nullptr;
    if (!upright || upright->isEmpty())
        return cropError(kImageCropNoBitmap, "the picture has no pixels to crop");
    // Points of the picture to its pixels: a photo of scale 2 has two pixels per point.
    const double k = f * image->scale();
    const Rect wanted{relative.x() * k, relative.y() * k, relative.width() * k,
                      relative.height() * k};
    const Rect region = wanted.integral().intersection(
        Rect{0, 0, double(upright->width()), double(upright->height())});
    if (!std::isfinite(f) || region.isEmpty())
        return cropError(kImageCropOutside, "the crop box lies outside the picture");
    return Image::make(copyRegion(*upright, region), image->scale());
}

Result<ImagePtr> ImageCrop::cropShown(const ImagePtr& image, const Rect& cropBox,
                                      const Rect& imageFrame) {
    if (!image) return cropError(kImageCropNoBitmap, "there is no picture to crop");
    const Size size = image->size();
    const Rect shown = displayedRect(size, imageFrame);
    return crop(image, relativeRect(cropBox, shown), unitsPerPoint(size, imageFrame.size));
}

Size ImageCrop::displaySize(const AssetTrack& track) {
    const AffineTransform& t = track.preferredTransform;
    const double w = track.naturalSize.width, h = track.naturalSize.height;
    // Only the size matters, so the translation is left out. A quarter turn (a 0, b 1, c -1, d 0)
    // makes 1920 by 1080 into 1080 by 1920, with abs dropping the sign.
    return {std::abs(t.a * w + t.c * h), std::abs(t.b * w + t.d * h)};
}

Rect ImageCrop::videoCropRect(const Rect& relative, Size displayed, Size video) {
    if (displayed.isEmpty() || video.isEmpty()) return {};
    // One ratio serves both axes, and the smaller one keeps the scaled frame within the video. A
    // 400 by 300 frame over 1920 by 1440 gives 4.8, so a 200-point box at (100, 50) becomes 960
    // pixels at (480, 240).
    const double k = std::min(video.width / displayed.width, video.height / displayed.height);
    const Rect scaled{relative.x() * k, relative.y() * k, relative.width() * k,
                      relative.height() * k};
    const Rect clipped = scaled.integral().intersection(Rect{0, 0, video.width, video.height});
    return clipped.isEmpty() ? Rect{} : clipped;
}

} // namespace duet
