#pragma once

namespace duet {

// How a picture is placed in the bounds of whatever shows it (a layer, an image view):
// stretched to fill, whole inside keeping its shape, filling them keeping its shape (the
// overflow cut off), or at its own size in the middle.
enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

} // namespace duet
