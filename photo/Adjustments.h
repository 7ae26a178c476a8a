#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/Layer.h"
#include "platform/imaging/ImageFilter.h"

#include <memory>

namespace duet {

// The editor's eight adjustments (rows of the Adjust catalogue). Each renders the layer's
// source photo through its filter at value v and shows the result, with the photo's scale
// and orientation, on the target layer; when the filter yields nothing the layer keeps the
// picture it had.
void applyBrightness(Layer& target, const ImagePtr& picture, double value);
void applyContrast(Layer& target, const ImagePtr& picture, double value);
void applyExposure(Layer& target, const ImagePtr& picture, double value);
void applyWarmth(Layer& target, const ImagePtr& picture, double value);
void applySaturation(Layer& target, const ImagePtr& picture, double value);
void applyHue(Layer& target, const ImagePtr& picture, double value);
void applyVignette(Layer& target, const ImagePtr& picture, double value);
void applySharpness(Layer& target, const ImagePtr& picture, double value);

// The adjustment of catalogue row `row` (0 to 7); other rows do nothing.
void applyAdjustment(int row, Layer& target, const ImagePtr& picture, double value);
// The picture the adjustment of that row would show; nothing when it yields nothing. With
// `resolution`, for a picture with that many times the pixels (the sharpening radius grows).
ImagePtr adjustedImage(int row, const ImagePtr& picture, double value, double resolution = 1.0);
// The filter adjustedImage renders, with its settings and without an input; nothing for a row
// outside 0...7 or a value refused.
std::unique_ptr<ImageFilter> adjustmentFilter(int row, double value, double resolution = 1.0);

} // namespace duet
