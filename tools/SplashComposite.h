#pragma once

#include "platform/base/Error.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace duet {

// Errors in the "SplashComposite" domain.
enum SplashCompositeError : int {
    kSplashCompositeNoBitmap = 1, // the photo has no pixels to compose
};

// The splash blur as a finished picture at the photo's own pixels: the photo blurred and
// washed with a tint everywhere, and the sharp photo over it as far as a mask picture,
// stretched over a frame, is opaque there.
class SplashComposite {
public:
    struct Splash {
        ImagePtr mask;        // none: the photo shows sharp everywhere
        Rect frame;           // where the mask is stretched, in the photo's points
        double blurSigma = 0; // in the photo's pixels; 0 leaves the photo unblurred
        Color tint = Color::clear();
    };

    // The result keeps the photo's scale, so it has the photo's size in points, and shows
    // upright. Without a mask it is the photo itself.
    static Result<ImagePtr> render(const ImagePtr& photo, const Splash& splash);
};

} // namespace duet
