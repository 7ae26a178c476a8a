#pragma once

#include "platform/graphics/Image.h"

namespace duet {

// The picture turned upright and resampled to width x height pixels, scale 1.
ImagePtr resizedImage(const Image& image, int width, int height);
// The picture at one pixel per point, scaled (up or down) so that it just covers size,
// keeping its shape: what a library request at a target size with aspect fill hands over.
ImagePtr scaledToCover(const Image& image, Size size);

} // namespace duet
