#pragma once

#include "platform/imaging/ImageFilter.h"

#include <memory>
#include <string>

namespace duet {

// The named filter at its defaults with the picture's stored pixels (orientation not
// applied) as its input image; nothing for an unknown name or a picture without pixels.
std::unique_ptr<ImageFilter> filterOnStoredPixels(const std::string& name, const ImagePtr& picture);

// The filter made with its parameters set but no input yet, given the picture's stored pixels
// and rendered over their extent as renderedLike does; nothing without a filter or pixels.
ImagePtr renderedOn(std::unique_ptr<ImageFilter> filter, const ImagePtr& picture);

// The filter's output rendered over its extent, as a picture with the source's scale and
// orientation; nothing when the output is missing, infinite or fails to render.
ImagePtr renderedLike(const ImageFilter& filter, const Image& source);

// Multiplies the filter's parameters that are lengths in pixels (radii, widths, centres) by
// `resolution`, so that the same settings on a picture with that many times the pixels look
// the same. Parameters given relative to the picture, and filters without lengths, are left
// as they are. False when a scaled value is refused.
bool scalePixelSizes(ImageFilter& filter, double resolution);

} // namespace duet
