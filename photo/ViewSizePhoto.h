#pragma once

#include "platform/graphics/Image.h"

#include <optional>

namespace duet {

// The photo as the editor works on it: reduced, when it is larger, to just cover the canvas
// at the screen's scale, and carrying that scale, so that every blend, filter and
// adjustment costs the pixels shown rather than the camera's. A photo that is not larger is
// returned as it is. Nothing for a photo without pixels or an empty canvas.
ImagePtr viewSizePhoto(const ImagePtr& photo, Size canvasPoints, double scale);
// The same working copy of a photo of `photoPixels` (upright) made from `decoded`, a copy of it
// the decoder reduced at least as far as it covers the copy (or the photo itself): the size
// viewSizePhoto gives, without the photo ever decoded whole.
ImagePtr viewSizePhoto(const ImagePtr& decoded, Size photoPixels, Size canvasPoints, double scale);
// The size viewSizePhoto reduces a photo of `photoPixels` to; nothing when it keeps the photo.
std::optional<Size> viewSizePixels(Size photoPixels, Size canvasPoints, double scale);

// Whether a picture has pixels to work on (a lazy one is rendered to find out).
bool hasPixels(const ImagePtr& picture);

} // namespace duet
