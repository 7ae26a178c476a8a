#pragma once

#include "platform/graphics/Image.h"

namespace duet {

// The picture scaled (up or down) to fit inside width x height points, keeping its shape,
// drawn at the screen's scale: factor f = min(height / its height, width / its width), a
// picture of (its width x f) x (its height x f) points. Nothing for an empty picture or box.
ImagePtr fitImage(const ImagePtr& picture, double width, double height, double screenScale);

} // namespace duet
