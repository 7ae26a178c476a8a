#pragma once

#include "platform/graphics/Image.h"

namespace duet {

// The photo as the editor works on it: reduced, when it is larger, to just cover the canvas
// at the screen's scale, and carrying that scale, so that every blend, filter and
// adjustment costs the pixels shown rather than the camera's. A photo that is not larger is
// returned as it is. Nothing for a photo without pixels or an empty canvas.
ImagePtr viewSizePhoto(const ImagePtr& photo, Size canvasPoints, double scale);

// Whether a picture has pixels to work on (a lazy one is rendered to find out).
bool hasPixels(const ImagePtr& picture);

} // namespace duet
