/*
 * Computes the target in whole pixels, resizes to it, then attaches the screen scale so that the
 * result measures in points.
 */
#include "app/FitImage.h"

#include "platform/graphics/ImageResize.h"

#include <algorithm>
#include <cmath>

namespace duet {

ImagePtr fitImage(const ImagePtr& picture, double width, double height, double screenScale) {
    // Written as !(x > 0) so that NaN is refused along with zero and negatives.
    if (!picture || !(width > 0) || !(height > 0) || !(screenScale > 0)) return nullptr;
    const Size size = picture->size();
    if (size.isEmpty()) return nullptr;
    const double f = std::min(height / size.height, width / size.width);
    // A 400 x 300 picture in a 100 x 100 box at scale 2 has f = 0.25 and becomes 200 x 150 pixels.
    // The lower bound of 1 keeps very thin pictures drawable.
    const int pixelsWide = std::max(1, int(std::lround(size.width * f * screenScale)));
    const int pixelsHigh = std::max(1, int(std::lround(size.height * f * screenScale)));
    const ImagePtr resized = resizedImage(*picture, pixelsWide, pixelsHigh);
    return resized ? resized->withScale(screenScale, ImageOrientation::Up) : nullptr;
}

} // namespace duet
