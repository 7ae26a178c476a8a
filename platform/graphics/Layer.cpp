#include "platform/graphics/Layer.h"

#include <algorithm>

namespace duet {

std::shared_ptr<Layer> Layer::make(const Rect& frame, ImagePtr image) {
    auto layer = std::make_shared<Layer>();
    layer->setFrame(frame);
    layer->image_ = std::move(image);
    return layer;
}

Rect Layer::frame() const {
    // The rectangle is centred on the origin so that the transform acts about the layer's centre.
    // With size 100 x 50, centre (60, 40) and no transform, the frame is (10, 15, 100, 50).
    Rect local(-bounds_.width / 2, -bounds_.height / 2, bounds_.width, bounds_.height);
    return transform_.concat(AffineTransform::translation(center_.x, center_.y)).apply(local);
}

AffineTransform Layer::contentToParent() const {
    return AffineTransform::translation(-bounds_.width / 2, -bounds_.height / 2)
        .concat(transform_)
        .concat(AffineTransform::translation(center_.x, center_.y));
}

void Layer::setFrame(const Rect& f) {
    bounds_ = f.size;
    center_ = f.center();
}

void Layer::setOpacity(double o) {
    opacity_ = std::clamp(o, 0.0, 1.0);
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    insertSublayer(layer, sublayers_.size());
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index) {
    if (!layer || layer.get() == this) return;
    // A layer has one parent at a time, so it leaves its old list first, even when that list is
    // this layer's own.
    if (layer->parent_) {
        auto& siblings = layer->parent_->sublayers_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), layer), siblings.end());
    }
    layer->parent_ = this;
    // The index counts positions after that removal and is cut to the list's end. Adding A again
    // to [A, B, C] passes 3, which becomes 2 and gives [B, C, A].
    sublayers_.insert(sublayers_.begin() + std::min(index, sublayers_.size()), layer);
}

void Layer::render(Canvas& canvas) const {
    if (opacity_ <= 0) return;
    canvas.saveState();
    // Drawn points pass through these steps in reverse: the bounds' middle goes to the origin, the
    // transform acts, then the result moves to the centre.
    canvas.translateBy(center_.x, center_.y);
    canvas.concatCTM(transform_);
    canvas.translateBy(-bounds_.width / 2, -bounds_.height / 2);
    renderContents(canvas);
    canvas.restoreState();
}

void Layer::renderContents(Canvas& canvas) const {
    if (opacity_ < 1 && !sublayers_.empty()) {
        // Group opacity: the layer and everything in it fade together, so overlapping
        // sublayers do not show through each other.
        Canvas group = canvas.makeOffscreen();
        drawSelf(group);
        canvas.saveState();
        canvas.setAlpha(canvas.alpha() * opacity_);
        canvas.drawCanvas(group);
        canvas.restoreState();
        return;
    }
    canvas.saveState();
    // With full opacity or no sublayers there is nothing to fade as a group, so the cost of an
    // offscreen canvas is avoided.
    canvas.setAlpha(canvas.alpha() * opacity_);
    drawSelf(canvas);
    canvas.restoreState();
}

Rect Layer::placement(Size picture, const Rect& bounds, ContentMode mode) {
    switch (mode) {
    case ContentMode::AspectFill:
        return aspectFillRect(picture, bounds);
    case ContentMode::AspectFit:
        return aspectFitRect(picture, bounds);
    case ContentMode::Center:
        // The picture keeps its size and may overhang: 300 wide in bounds 100 wide starts at x =
        // -100. Only clipping to the bounds cuts it.
        return {bounds.x() + (bounds.width() - picture.width) / 2,
                bounds.y() + (bounds.height() - picture.height) / 2, picture.width, picture.height};
    case ContentMode::ScaleToFill:
        break;
    }
    return bounds;
}

void Layer::drawSelf(Canvas& canvas) const {
    canvas.saveState();
    // The clip is set inside the saved state, so it holds for the picture and the sublayers but
    // not for what is drawn after this layer.
    if (clips_) canvas.clipToRect(bounds());
    if (image_) {
        Size s = image_->size();
        canvas.drawImage(*image_, placement(s, bounds(), mode_));
    }
    for (const auto& child : sublayers_)
        child->render(canvas);
    canvas.restoreState();
}

ImagePtr Layer::snapshot(double scale) const {
    Canvas canvas(bounds_, scale);
    renderContents(canvas);
    return canvas.makeImage();
}

} // namespace duet
