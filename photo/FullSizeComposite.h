#pragma once

#include "photo/LayerLook.h"
#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Layer.h"
#include "platform/graphics/RowWindow.h"

#include <functional>
#include <memory>
#include <optional>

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

    // A layer's original photo as its decoder hands it over: its stored rows, top to bottom.
    struct PhotoRows {
        int width = 0, height = 0;
        RowWindow::Reader read;
    };
    // Takes the result's next rows, top to bottom.
    using RowSink = std::function<Status(const uint8_t* const* rows, int count)>;

    // Whether renderInBands can draw this composite: the background unfaded over the whole
    // canvas, the foreground, if shown, only zoomed, moved and faded, each with a look that
    // goes a band of rows at a time (LayerLook::rows); both photos upright and drawn from all
    // their pixels, not reduced. Other looks (halftone, crystallize, vignette, the tinted
    // blends) and a faded background need the whole-picture road of render().
    bool drawsInBands() const;
    // render()'s pixels, bit for bit, drawn a band of rows at a time from the photos' rows and
    // handed to `sink` as each band is done: the band's rows of each layer's look (the
    // foreground's through its placement, with the rows its resampling reaches), rendered
    // from the photo's rows within the look's reach, are made while the band before is
    // drawn, and only those are held. Needs drawsInBands(), and rows of the original
    // photos' sizes. An error from a reader or the sink, or when the photos do not match.
    // Bands of `bandRows` rows, or by default of about as many pixels as the banded filters
    // take (BandedFilter::kBandPixels), for the same reason: every band costs a few
    // hand-overs between threads, which on a loaded machine each wait for a core.
    Status renderInBands(const PhotoRows& background, const PhotoRows& foreground,
                         const RowSink& sink, int bandRows = 0) const;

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
    // A background that is its photo blended with itself, over the whole canvas, is drawn
    // straight in from the photo rather than from a picture of its look.
    bool blendsStraightIn() const;
    ImagePtr backgroundPicture() const;
    // The background layer alone, then the foreground in it: only one layer's full-size look
    // is held at a time besides the result. `picture` is backgroundPicture() or the
    // foreground's look, at full size or for the rows the canvas holds.
    Status drawBackground(Canvas& canvas, const ImagePtr& picture) const;
    Status drawForeground(Canvas& canvas, const ImagePtr& picture) const;
    // The canvas the result is drawn on, over all its rows or a band of them.
    Canvas resultCanvas(Bitmap pixels) const;
    // The map from the plan's picture pixels (at its photo's own size) to the result's pixels.
    AffineTransform pictureToDevice(const Plan& plan, Size picturePixels) const;
    // Whether the plan's photo is drawn from all its pixels, upright.
    bool layerInBands(const Plan& plan) const;
    // The plan's look as it goes in bands, or nothing when it needs the whole picture.
    std::optional<LayerLook::Rows> lookRows(const Plan& plan) const;
    // Both at once, as a group: for a faded background, which fades the foreground with it.
    Status drawGroup(Canvas& canvas) const;

    Plan background_, foreground_;
    Size points_;
    Size pixels_; // the background photo's, upright
    double scale_ = 1;
};

} // namespace duet
