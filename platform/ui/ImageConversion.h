#pragma once

#include "platform/graphics/Image.h"

#include <QImage>

namespace duet {

// The picture's upright pixels as a QImage that shares the Image's memory (premultiplied
// RGBA, the same layout) and keeps it alive. A null QImage when there are no pixels.
QImage toQImage(const ImagePtr& image);
// A QImage's pixels as an Image of the given scale (copied into our layout).
ImagePtr fromQImage(const QImage& picture, double scale = 1.0);

} // namespace duet
