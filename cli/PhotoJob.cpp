#include "cli/PhotoJob.h"

#include "photo/BlendFilter.h"
#include "photo/EditorCanvas.h"
#include "platform/graphics/ImageResize.h"

namespace duet::cli {

namespace {

// The editor's slider: a blend row renders the layer's photo over itself at the slider
// value, and the same value becomes the layer's opacity.
void applySlider(Layer& layer, const ImagePtr& photo, std::optional<int> row, double alpha,
                 double scale) {
    if (row) {
        if (auto blended = BlendFilter().blendImage(photo, photo, *row, alpha, scale))
            layer.setImage(blended);
    }
    layer.setOpacity(alpha);
}

} // namespace

ImagePtr PhotoJob::render() const {
    if (!background || !foreground) return nullptr;
    Size root = device.rootViewSize;
    ImagePtr photo0 = scaledToCover(*background, root), photo1 = scaledToCover(*foreground, root);
    if (!photo0 || !photo1) return nullptr;

    EditorCanvas canvas(root, photo0, photo1);
    applySlider(*canvas.BackimgView, photo0, backgroundRow, backgroundAlpha, device.scale);
    applySlider(*canvas.frontImgview, photo1, foregroundRow, foregroundAlpha, device.scale);
    if (zoom != 1.0) {
        PinchGesture pinch{PinchGesture::State::Began, zoom};
        canvas.handlePinch(pinch);
    }
    PanGesture pan{move};
    canvas.handlePan(pan);
    return canvas.capture(device.scale);
}

} // namespace duet::cli
