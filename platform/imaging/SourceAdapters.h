#pragma once

#include "platform/graphics/Image.h"

#include <memory>

namespace duet {

// The extent of a source without bounds.
Rect infiniteExtent();

// The picture (turned upright) extended without bounds by repeating its edge pixels, so a
// filter sees no transparent border; nothing for a picture without pixels.
std::shared_ptr<const ImageSource> clampedToExtent(const ImagePtr& picture);
// The part of a source inside rect (whole pixels); outside it the source is transparent.
std::shared_ptr<const ImageSource> croppedTo(std::shared_ptr<const ImageSource> source,
                                             const Rect& rect);

} // namespace duet
