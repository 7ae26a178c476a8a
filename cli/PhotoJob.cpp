#include "cli/PhotoJob.h"

#include "photo/BlendFilter.h"
#include "photo/EditorCanvas.h"
#include "photo/EditorTools.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/graphics/ImageResize.h"

#include <chrono>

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

ImagePtr PhotoJob::render() const {
    if (!background || !foreground) return nullptr;
    Size root = device.rootViewSize;
    ImagePtr photo0 = scaledToCover(*background, root), photo1 = scaledToCover(*foreground, root);
    if (!photo0 || !photo1) return nullptr;

    EditorCanvas canvas(root, photo0, photo1);
    applySlider(*canvas.BackimgView, photo0, backgroundRow, backgroundAlpha, device.scale);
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
    return canvas.capture(device.scale);
}

} // namespace duet::cli
