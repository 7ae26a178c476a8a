#pragma once

#include "platform/graphics/Image.h"

namespace duet {

// A picture blended over itself at opacity a is, for most blend rows, a straight line
// between the result at opacity 0 (the base, or its tint) and at opacity 1, component by
// component on premultiplied values: every blend mode composes as D + a·αs·(S' − D). The
// editor's blend slider then costs one mix of two ready pictures instead of a blend.
// LIGHTER and DARKER clamp their sums, so they are not straight lines and are blended.
bool blendIsLinearInAlpha(int index);

// Each component (1 − a)·p0 + a·p1, rounded, made when first drawn (a MixedPicture); the
// pictures must have the same pixel size and layout. Nothing when they do not. The result
// has at1's scale, upright.
ImagePtr mixImages(const ImagePtr& at0, const ImagePtr& at1, double alpha);

} // namespace duet
