#pragma once

#include "photo/LayerLook.h"
#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Layer.h"

#include <memory>

namespace duet {

class Canvas;
class EditorCanvas;

// The editor's two layers as the canvas shows them, rendered again at the background photo's
// own pixel size: each layer's look is replayed on its full-size photo (the foreground's
// reduced to what the result can show of it), lengths in pixels grown with the resolution,
// and the foreground's pan, zoom and opacity kept, so the saved picture is the canvas at the
// camera's resolution rather than the screen's. It does not depend on the window's size.
//
// Made on the main thread from the canvas as it is, after which the canvas may change:
// render() then works from its own copy of the layers and may run on any thread.
class FullSizeComposite {
public:
    // One layer: the photo as it was picked, the working copy the canvas shows it from, and
    // the look the tools gave it there.
    struct Source {
        ImagePtr original;
        ImagePtr working;
        LayerLook look;
    };

    FullSizeComposite(const EditorCanvas& canvas, Source background, Source foreground);

    // Pixels per point of the result: the background photo's width over the canvas's.
    double scale() const { return scale_; }
    // The result's pixel size.
    Size pixelSize() const;

    // The composite at scale(), or why not (beyond the pixel limit, out of memory, a look
    // that yields nothing at full size).
    Result<ImagePtr> render() const;

    // The photo, upright at one pixel per point, reduced when larger to just cover `points`
    // at `scale`; nothing for a photo without pixels.
    static ImagePtr photoToCover(const ImagePtr& photo, Size points, double scale);

private:
    struct Plan {
        Source source;
        std::shared_ptr<Layer> layer; // geometry only
        bool shown = false;           // the canvas layer shows a picture
    };
    Result<ImagePtr> renderLayers() const;
    ImagePtr layerPicture(const Plan& plan) const;
    // The background layer alone, then the foreground in it: only one layer's full-size look
    // is held at a time besides the result, and a blended background is drawn straight in.
    Status drawBackground(Canvas& canvas) const;
    Status drawForeground(Canvas& canvas) const;
    // Both at once, as a group: for a faded background, which fades the foreground with it.
    Status drawGroup(Canvas& canvas) const;

    Plan background_, foreground_;
    Size points_;
    Size pixels_; // the background photo's, upright
    double scale_ = 1;
};

} // namespace duet
