/*
 * Builds the editor's nested layers and turns gesture steps into changes of the foreground layer.
 * The constructor fits the canvas to photo 0's shape inside boundingRect and gives both photo
 * layers that same size. The gesture handlers keep no state of their own: the zoom and position so
 * far are read back from the layer, and each step is added to them.
 */
#include "photo/EditorCanvas.h"

namespace duet {

namespace {
constexpr double kTopInset = 89; // the navigation bar above the canvas
constexpr double kToolsHeight =
    370; // the bar, the tool list and the slider below it, with the top inset
} // namespace

// A 390 by 844 root gives y 89 and height 844 − 370 = 474, so the canvas area ends at 563 and
// leaves 281 for the tools.
Rect EditorCanvas::boundingRect(Size root) {
    return {0, kTopInset, root.width, root.height - kToolsHeight};
}

EditorCanvas::EditorCanvas(Size rootViewSize, ImagePtr photo0, ImagePtr photo1) {
    rootView = Layer::make(Rect(0, 0, rootViewSize.width, rootViewSize.height));
    // The size must be read before photo0 is moved into its layer below.
    Size aspect = photo0 ? photo0->size() : Size{};
    Rect canvas = aspectFitRect(aspect, boundingRect(rootViewSize));
    Backgroundview2images = Layer::make(canvas);
    Rect inner(0, 0, canvas.width(), canvas.height());
    BackimgView = Layer::make(inner, std::move(photo0));
    frontImgview = Layer::make(inner, std::move(photo1));
    BackimgView->setContentMode(ContentMode::AspectFill);
    frontImgview->setContentMode(ContentMode::AspectFill);
    BackimgView->addSublayer(frontImgview);
    Backgroundview2images->addSublayer(BackimgView);
    Backgroundview2images->setClipsToBounds(true);
    rootView->insertSublayer(Backgroundview2images, 0);
}

void EditorCanvas::handlePinch(PinchGesture& gesture) {
    if (gesture.state != PinchGesture::State::Began &&
        gesture.state != PinchGesture::State::Changed)
        return;
    Size bounds = frontImgview->boundsSize();
    if (bounds.width <= 0) return;
    // The frame's width over the bounds' width is the zoom so far; setTransform replaces the old
    // transform, so that zoom has to be multiplied in: 1.5 with a pinch of 1.2 gives 1.8.
    double s = frontImgview->frame().width() / bounds.width * gesture.scale;
    frontImgview->setTransform(AffineTransform::scale(s, s));
    gesture.scale = 1.0;
}

void EditorCanvas::handlePan(PanGesture& gesture) {
    Point c = frontImgview->center();
    frontImgview->setCenter({c.x + gesture.translation.x, c.y + gesture.translation.y});
    gesture.translation = {};
}

ImagePtr EditorCanvas::capture(double scale) const {
    return BackimgView->snapshot(scale);
}

} // namespace duet
