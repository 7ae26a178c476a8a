#pragma once

#include "platform/imaging/FilterDefinition.h"

namespace duet {

// The operation over every pixel of a bitmap input; the output covers the input exactly.
std::shared_ptr<const ImageSource> pixelOperationOutput(std::shared_ptr<const Bitmap> input,
                                                        PixelOperation operation);
// The same over any source, finite or not: a region of the output is the operation over
// the same region of the source, so the output has the source's extent.
std::shared_ptr<const ImageSource> pixelOperationOutput(std::shared_ptr<const ImageSource> input,
                                                        PixelOperation operation);

} // namespace duet
