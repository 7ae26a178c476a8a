#pragma once

#include "platform/base/Geometry.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ContentMode.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <vector>

namespace duet {

// A node of a view tree without a window: the geometry, opacity, clipping and picture of an
// image view, drawn into a canvas. A layer is placed in its parent by its centre and its
// transform (about the centre); its own coordinates run over its bounds.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> make(const Rect& frame, ImagePtr image = nullptr);

    Size boundsSize() const { return bounds_; }
    Rect bounds() const { return {0, 0, bounds_.width, bounds_.height}; }
    Point center() const { return center_; }
    void setCenter(Point c) { center_ = c; }
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& t) { transform_ = t; }
    // The bounding box of the transformed bounds in the parent's coordinates.
    Rect frame() const;
    // The map from the layer's own coordinates to its parent's that render() draws through
    // (as one transform, so to rounding).
    AffineTransform contentToParent() const;
    // Sets the size and centre so that, with the identity transform, the frame is f.
    void setFrame(const Rect& f);

    double opacity() const { return opacity_; }
    void setOpacity(double o);
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips) { clips_ = clips; }
    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode m) { mode_ = m; }
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image) { image_ = std::move(image); }

    // Adds on top of the existing sublayers (or at index 0, behind them).
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    Layer* superlayer() const { return parent_; }

    // Draws the layer into a canvas whose user space is the parent's coordinates.
    void render(Canvas& canvas) const;
    // Draws the layer and its sublayers in its own coordinates, as the screen shows them,
    // into a fresh transparent picture of the bounds' size at the given scale.
    ImagePtr snapshot(double scale) const;

    // Where a picture of `picture` size lands in `bounds`.
    static Rect placement(Size picture, const Rect& bounds, ContentMode mode);

private:
    void renderContents(Canvas& canvas) const;
    void drawSelf(Canvas& canvas) const;

    Size bounds_;
    Point center_;
    AffineTransform transform_;
    double opacity_ = 1.0;
    bool clips_ = false;
    ContentMode mode_ = ContentMode::ScaleToFill;
    ImagePtr image_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    Layer* parent_ = nullptr;
};

} // namespace duet
