/*
 * Resamples pictures from their upright pixels, so target sizes refer to the picture as seen;
 * scaledToCover only works out dimensions and leaves the resampling to resizedImage.
 */
#include "platform/graphics/ImageResize.h"

#include "platform/graphics/Resampler.h"

#include <algorithm>
#include <cmath>

namespace duet {

ImagePtr resizedImage(const Image& image, int width, int height) {
    auto pixels = image.uprightBitmap();
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    // At the right size already, the new picture shares the existing bitmap.
    if (pixels->width() == width && pixels->height() == height) return Image::make(pixels, 1.0);
    return Image::make(Resampler::resize(pixels->toRGBA(), width, height), 1.0);
}

ImagePtr scaledToCover(const Image& image, Size size) {
    auto pixels = image.uprightBitmap();
    if (!pixels || pixels->isEmpty() || size.isEmpty()) return nullptr;
    // The larger ratio leaves no gap: covering 100 x 100 with 400 x 300 takes 1/3, not 1/4, and
    // gives 133 x 100.
    double k = std::max(size.width / pixels->width(), size.height / pixels->height());
    int w = std::max(1, int(std::lround(pixels->width() * k)));
    int h = std::max(1, int(std::lround(pixels->height() * k)));
    return resizedImage(image, w, h);
}

} // namespace duet
