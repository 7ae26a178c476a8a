/*
 * Reduces a photo to the pixels needed to cover the canvas, and never enlarges it.
 */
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

ImagePtr viewSizePhoto(const ImagePtr& photo, Size canvasPoints, double scale) {
    // Written as a negation so that a NaN scale is refused too.
    if (!hasPixels(photo) || canvasPoints.isEmpty() || !(scale > 0)) return nullptr;
    auto upright = photo->uprightBitmap();
    if (!upright || upright->isEmpty()) return nullptr;
    // The larger ratio makes both sides cover the canvas. An upright 4000 by 3000 photo on 390 by
    // 500 points at scale 3 has ratios 0.2925 and 0.5, so it becomes 2000 by 1500.
    const double k = std::max(canvasPoints.width * scale / upright->width(),
                              canvasPoints.height * scale / upright->height());
    if (k >= 1) return photo;
    // A very narrow photo could round to 0 pixels, hence the floor of 1.
    const int w = std::max(1, int(std::lround(upright->width() * k)));
    const int h = std::max(1, int(std::lround(upright->height() * k)));
    ImagePtr reduced = resizedImage(*photo, w, h);
    return reduced ? reduced->withScale(scale, ImageOrientation::Up) : nullptr;
}

} // namespace duet
