#include "cli/PhotoJob.h"

#include "photo/BlendFilter.h"
#include "photo/EditorCanvas.h"
#include "photo/EditorTools.h"
#include "photo/FullSizeComposite.h"
#include "photo/ViewSizePhoto.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/graphics/ImageResize.h"

#include <chrono>

namespace duet::cli {

namespace {

// The editor's slider: a blend row renders the layer's photo over itself at the slider
// value, and the same value becomes the layer's opacity. The layer's look, when blended.
LayerLook applySlider(Layer& layer, const ImagePtr& photo, std::optional<int> row, double alpha,
                      double scale) {
    LayerLook look;
    if (row) {
        if (auto blended = BlendFilter().blendImage(photo, photo, *row, alpha, scale)) {
            layer.setImage(blended);
            look = {LayerLook::Kind::Blend, *row, alpha};
        }
    }
    layer.setOpacity(alpha);
    return look;
}

// The tools' look where they changed the layer, else the slider's.
LayerLook lookOf(const LayerLook& tools, const LayerLook& slider) {
    return tools == LayerLook{} ? slider : tools;
}

// As the user does it: the filter tool, the layer, the row, then the slider if it moved.
void applyFilterChoice(EditorTools& tools, int target,
                       const std::optional<PhotoJob::FilterChoice>& choice) {
    if (!choice) return;
    tools.ButtonSelection = EditorTools::filterTool;
    tools.imagSelection = target;
    tools.selectRow(choice->row);
    if (choice->value) tools.sliderChanged(*choice->value);
}

void applyAdjustChoice(EditorTools& tools, const std::optional<PhotoJob::AdjustChoice>& choice) {
    if (!choice) return;
    tools.ButtonSelection = EditorTools::adjustTool;
    tools.imagSelection = choice->target;
    tools.selectRow(choice->row);
    tools.sliderChanged(choice->value);
}

// Runs the main queue until the tools' queued work has reached the layers.
void waitForTools(const EditorTools& tools) {
    auto idle = [&] { return tools.idle(); };
    auto backend = currentMainQueue();
    if (auto loop = std::dynamic_pointer_cast<RunLoop>(backend)) {
        loop->runUntil(idle, std::chrono::minutes(5));
    } else if (auto manual = std::dynamic_pointer_cast<ManualQueue>(backend)) {
        while (!idle() && manual->waitForTask(std::chrono::minutes(1)))
            manual->runPending();
    }
}

} // namespace

Result<ImagePtr> PhotoJob::render() const {
    const Error noPixels{"PhotoJob", 1, "the photos produced no picture"};
    if (!hasPixels(background) || !hasPixels(foreground)) return noPixels;
    Size root = device.rootViewSize;
    EditorCanvas layout(root, background, foreground);
    // The working copies: what the screen used to be handed, or what the editor reduces the
    // whole photos to for its canvas.
    const Size points = layout.Backgroundview2images->boundsSize();
    ImagePtr photo0 = screenScale ? scaledToCover(*background, root)
                                  : viewSizePhoto(background, points, device.scale);
    ImagePtr photo1 = screenScale ? scaledToCover(*foreground, root)
                                  : viewSizePhoto(foreground, points, device.scale);
    if (!photo0 || !photo1) return noPixels;

    EditorCanvas canvas(root, photo0, photo1);
    const LayerLook blend0 =
        applySlider(*canvas.BackimgView, photo0, backgroundRow, backgroundAlpha, device.scale);
    const LayerLook blend1 =
        applySlider(*canvas.frontImgview, photo1, foregroundRow, foregroundAlpha, device.scale);
    EditorTools tools(canvas, photo0, photo1);
    applyFilterChoice(tools, backgroundTarget, backgroundFilter);
    applyFilterChoice(tools, foregroundTarget, foregroundFilter);
    applyAdjustChoice(tools, adjustment);
    waitForTools(tools);
    if (zoom != 1.0) {
        PinchGesture pinch{PinchGesture::State::Began, zoom};
        canvas.handlePinch(pinch);
    }
    PanGesture pan{move};
    canvas.handlePan(pan);
    if (screenScale) {
        ImagePtr captured = canvas.capture(device.scale);
        if (!captured) return noPixels;
        return captured;
    }
    return FullSizeComposite(canvas, {background, photo0, lookOf(tools.backgroundLook(), blend0)},
                             {foreground, photo1, lookOf(tools.foregroundLook(), blend1)})
        .render();
}

} // namespace duet::cli
