#include "photo/ViewSizePhoto.h"

#include "platform/graphics/ImageResize.h"

#include <algorithm>
#include <cmath>

namespace duet {

bool hasPixels(const ImagePtr& picture) {
    if (!picture) return false;
    auto pixels = picture->bitmap();
    return pixels && !pixels->isEmpty();
}

std::optional<Size> viewSizePixels(Size photoPixels, Size canvasPoints, double scale) {
    const double k = std::max(canvasPoints.width * scale / photoPixels.width,
                              canvasPoints.height * scale / photoPixels.height);
    if (k >= 1) return std::nullopt;
    return Size{double(std::max(1, int(std::lround(photoPixels.width * k)))),
                double(std::max(1, int(std::lround(photoPixels.height * k))))};
}

ImagePtr viewSizePhoto(const ImagePtr& decoded, Size photoPixels, Size canvasPoints, double scale) {
    if (!hasPixels(decoded) || canvasPoints.isEmpty() || !(scale > 0) || photoPixels.isEmpty())
        return nullptr;
    const auto pixels = viewSizePixels(photoPixels, canvasPoints, scale);
    if (!pixels) return decoded;
    ImagePtr reduced = resizedImage(*decoded, int(pixels->width), int(pixels->height));
    return reduced ? reduced->withScale(scale, ImageOrientation::Up) : nullptr;
}

ImagePtr viewSizePhoto(const ImagePtr& photo, Size canvasPoints, double scale) {
    if (!hasPixels(photo)) return nullptr;
    auto upright = photo->uprightBitmap();
    if (!upright || upright->isEmpty()) return nullptr;
    return viewSizePhoto(photo, {double(upright->width()), double(upright->height())}, canvasPoints,
                         scale);
}

} // namespace duet
