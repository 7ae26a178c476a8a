#pragma once

#include "platform/base/Error.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/media/AssetTrack.h"

namespace duet {

// Errors in the "ImageCrop" domain.
enum ImageCropError : int {
    kImageCropNoBitmap = 1, // the picture has no pixels to cut (an infinite or failed source)
    kImageCropOutside = 2,  // the crop box lies wholly outside the picture
};

// The arithmetic of cutting what a fixed crop box covers out of a photo shown zoomed
// beneath it. Rectangles are in one coordinate space of points (the scroller's content).
class ImageCrop {
public:
    // Where a picture of `image` size lands when fitted, centred, into `frame`.
    static Rect displayedRect(Size image, const Rect& frame);
    // The box relative to the displayed picture's top-left corner.
    static Rect relativeRect(const Rect& cropBox, const Rect& displayed);
    // Picture units per displayed point: the larger of the two axis ratios.
    static double unitsPerPoint(Size image, Size frame);

    // Cuts `relative` (displayed points) times `unitsPerPoint` out of the picture, clipped
    // to it. The rectangle is taken in the picture as it is seen (upright) and in its
    // pixels, so rotated and high-density photos give what the box showed. The result
    // keeps the picture's scale and shows upright.
    static Result<ImagePtr> crop(const ImagePtr& image, const Rect& relative, double unitsPerPoint);
    // The whole operation from the screen's rectangles: the crop box and the image view's
    // frame in one space.
    static Result<ImagePtr> cropShown(const ImagePtr& image, const Rect& cropBox,
                                      const Rect& imageFrame);

    // A video track's frame as it is shown: the natural size turned by its preferred
    // transform, both sides positive.
    static Size displaySize(const AssetTrack& track);
    // The box relative to the displayed frame (points) scaled into the shown video's pixels
    // and clipped to them; empty when nothing of the video lies under the box.
    static Rect videoCropRect(const Rect& relative, Size displayed, Size videoDisplaySize);
};

} // namespace duet
