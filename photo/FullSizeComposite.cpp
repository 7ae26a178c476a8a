#include "photo/FullSizeComposite.h"

#include "photo/BlendFilter.h"
#include "photo/EditorCanvas.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageResize.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace duet {

namespace {

Error renderError(std::string description) {
    return Error{"FullSizeComposite", 1, std::move(description)};
}

// The picture's pixel size once turned upright.
Size uprightPixels(const Image& image) {
    double w = image.pixelWidth(), h = image.pixelHeight();
    return swapsAxes(image.orientation()) ? Size{h, w} : Size{w, h};
}

// A layer with the same geometry, opacity, clipping and content mode, without picture or
// sublayers.
std::shared_ptr<Layer> geometryOf(const Layer& layer) {
    const Size bounds = layer.boundsSize();
    const Point c = layer.center();
    auto copy = Layer::make(
        Rect(c.x - bounds.width / 2, c.y - bounds.height / 2, bounds.width, bounds.height));
    copy->setTransform(layer.transform());
    copy->setOpacity(layer.opacity());
    copy->setClipsToBounds(layer.clipsToBounds());
    copy->setContentMode(layer.contentMode());
    return copy;
}

} // namespace

ImagePtr FullSizeComposite::photoToCover(const ImagePtr& photo, Size points, double scale) {
    if (!photo || points.isEmpty()) return nullptr;
    auto upright = photo->uprightBitmap();
    if (!upright || upright->isEmpty()) return nullptr;
    const double k = std::max(points.width * scale / upright->width(),
                              points.height * scale / upright->height());
    // Rounding dust in a canvas worked out from the photo's own shape is no reduction.
    if (k >= 1 - 1e-9) return Image::make(upright, 1.0);
    const int w = std::max(1, int(std::lround(upright->width() * k)));
    const int h = std::max(1, int(std::lround(upright->height() * k)));
    return resizedImage(*photo, w, h);
}

FullSizeComposite::FullSizeComposite(const EditorCanvas& canvas, Source background,
                                     Source foreground)
    : points_(canvas.BackimgView->boundsSize()) {
    background_ = {std::move(background), geometryOf(*canvas.BackimgView),
                   canvas.BackimgView->image() != nullptr};
    foreground_ = {std::move(foreground), geometryOf(*canvas.frontImgview),
                   canvas.frontImgview->image() != nullptr};
    // The background photo's pixels across the canvas; without one, the foreground's, and
    // without either the one pixel per point there is nothing more to show than.
    const ImagePtr& measure =
        background_.source.original ? background_.source.original : foreground_.source.original;
    if (measure && points_.width > 0 && points_.height > 0) {
        pixels_ = uprightPixels(*measure);
        scale_ = pixels_.width / points_.width;
    }
    if (!(scale_ > 0) || !std::isfinite(scale_)) {
        scale_ = 1;
        pixels_ = {};
    }
}

Size FullSizeComposite::pixelSize() const {
    // The background photo's own pixels exactly, though the canvas's shape was worked out in
    // points and may be a hair off the photo's.
    if (!pixels_.isEmpty()) return pixels_;
    return Canvas::pixelSizeFor(points_, scale_);
}

Result<ImagePtr> FullSizeComposite::render() const {
    const Size size = pixelSize();
    if (Status s = checkPixelLimit(size.width, size.height, "the full-size picture"); !s)
        return s.error();
    try {
        return renderLayers();
    } catch (const std::bad_alloc&) {
        return renderError("Not enough memory for the full-size picture of " +
                           std::to_string(int(size.width)) + " x " +
                           std::to_string(int(size.height)) + " pixels");
    }
}

ImagePtr FullSizeComposite::layerPicture(const Plan& plan) const {
    const Source& source = plan.source;
    ImagePtr full = photoToCover(source.original, points_, scale_);
    if (!full || !source.working) return nullptr;
    // Lengths the tools measured on the working copy's pixels grow with the full photo's.
    const double resolution = uprightPixels(*full).width / uprightPixels(*source.working).width;
    return source.look.render(full, resolution);
}

namespace {

constexpr int kBandRows = 256;

const Status kNoPicture =
    Error{"FullSizeComposite", 1, "A layer's look gave no picture at full size"};

} // namespace

Status FullSizeComposite::drawBackground(Canvas& canvas) const {
    if (!background_.shown) return success();
    const Layer& geometry = *background_.layer;
    const LayerLook& look = background_.source.look;
    const bool fillsTheCanvas = geometry.transform() == AffineTransform() &&
                                geometry.frame() == Rect(0, 0, points_.width, points_.height);
    if (look.kind == LayerLook::Kind::Blend && fillsTheCanvas && background_.source.working) {
        ImagePtr full = photoToCover(background_.source.original, points_, scale_);
        if (!full) return kNoPicture;
        const Rect rect = Layer::placement(full->size(), geometry.bounds(), geometry.contentMode());
        canvas.saveState();
        if (geometry.clipsToBounds()) canvas.clipToRect(geometry.bounds());
        const bool drawn =
            BlendFilter().drawBlend(canvas, *full, *full, look.row, look.value, rect);
        canvas.restoreState();
        return drawn ? success() : kNoPicture;
    }
    auto layer = geometryOf(geometry);
    ImagePtr picture = layerPicture(background_);
    if (!picture) return kNoPicture;
    layer->setImage(std::move(picture));
    layer->render(canvas);
    return success();
}

Status FullSizeComposite::drawForeground(Canvas& canvas) const {
    if (!foreground_.shown) return success();
    // Drawn inside an empty copy of the background, so it lands where the canvas shows it.
    auto background = geometryOf(*background_.layer), layer = geometryOf(*foreground_.layer);
    ImagePtr picture = layerPicture(foreground_);
    if (!picture) return kNoPicture;
    layer->setImage(std::move(picture));
    background->addSublayer(layer);
    // In bands of whole device rows: a zoomed or moved layer is resampled for the part the
    // clip leaves, so a band costs a band's pixels rather than a second full-size picture.
    const AffineTransform toUser = canvas.ctm().inverted();
    for (int top = 0; top < canvas.pixelHeight(); top += kBandRows) {
        const int rows = std::min(kBandRows, canvas.pixelHeight() - top);
        canvas.saveState();
        canvas.clipToRect(toUser.apply(Rect(0, top, canvas.pixelWidth(), rows)));
        background->render(canvas);
        canvas.restoreState();
    }
    return success();
}

Status FullSizeComposite::drawGroup(Canvas& canvas) const {
    auto background = geometryOf(*background_.layer), foreground = geometryOf(*foreground_.layer);
    for (auto [plan, layer] : {std::pair{&background_, background}, {&foreground_, foreground}}) {
        if (!plan->shown) continue;
        ImagePtr picture = layerPicture(*plan);
        if (!picture) return kNoPicture;
        layer->setImage(std::move(picture));
    }
    background->addSublayer(foreground);
    background->render(canvas);
    return success();
}

Result<ImagePtr> FullSizeComposite::renderLayers() const {
    const Size size = pixelSize();
    Canvas canvas(Bitmap(int(size.width), int(size.height)), scale_);
    // Stretch the canvas's points over the photo's pixels both ways.
    canvas.scaleBy(1, size.height / (points_.height * scale_));
    // Layer by layer, each from fresh copies so that renders on several threads share
    // nothing; a band of the result could be drawn the same way through a clip.
    if (background_.layer->opacity() < 1) {
        if (Status s = drawGroup(canvas); !s) return s.error();
    } else {
        if (Status s = drawBackground(canvas); !s) return s.error();
        if (Status s = drawForeground(canvas); !s) return s.error();
    }
    // The canvas's own pixels become the picture: a copy would be another full-size bitmap.
    ImagePtr result = Image::make(std::move(canvas.bitmap()), scale_);
    if (!result) return renderError("The full-size picture could not be drawn");
    // The result is the background photo's, at its size: it keeps that photo's metadata.
    if (const ImagePtr& photo = background_.source.original; photo && photo->exif())
        return result->withExif(photo->exif());
    return result;
}

} // namespace duet
