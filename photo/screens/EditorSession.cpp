#include "photo/screens/EditorSession.h"

#include "photo/EditorCanvas.h"
#include "photo/EditorTools.h"
#include "photo/FullSizeComposite.h"
#include "photo/ViewSizePhoto.h"

namespace duet {

EditorSession::EditorSession(Size root, const ImagePtr& source0, const ImagePtr& source1,
                             double scale)
    : source0_(source0), source1_(source1) {
    const bool has0 = hasPixels(source0), has1 = hasPixels(source1);
    // The canvas takes the first photo's shape; without it, the second's.
    canvas_ = std::make_shared<EditorCanvas>(root, has0 ? source0 : (has1 ? source1 : nullptr),
                                             has1 ? source1 : nullptr);
    if (!has0 && !has1) canvas_->Backgroundview2images->setFrame(EditorCanvas::boundingRect(root));
    const Size size = canvas_->Backgroundview2images->boundsSize();
    photo0_ = has0 ? viewSizePhoto(source0, size, scale) : nullptr;
    photo1_ = has1 ? viewSizePhoto(source1, size, scale) : nullptr;
    for (const auto& layer : {canvas_->BackimgView, canvas_->frontImgview})
        layer->setFrame(Rect(0, 0, size.width, size.height));
    canvas_->BackimgView->setImage(photo0_);
    canvas_->frontImgview->setImage(photo1_);
    tools_ = std::make_unique<EditorTools>(*canvas_, photo0_, photo1_);
    if (!photo0_) source0_ = nullptr;
    if (!photo1_) source1_ = nullptr;
}

// Defined here, where EditorTools is a complete type, because the unique_ptr has to delete one.
EditorSession::~EditorSession() = default;

Rect EditorSession::canvasFrame() const {
    return canvas_->Backgroundview2images->frame();
}

void EditorSession::push(const ToolState& state) const {
    tools_->ButtonSelection = state.ButtonSelection;
    tools_->imagSelection = state.imagSelection;
    tools_->index = state.index;
    tools_->AdjustType = state.AdjustType;
    tools_->currentsliderValue = state.currentsliderValue;
}

// The tool and the target are not copied back, so a call cannot change those two choices for the
// caller.
void EditorSession::pull(ToolState& state) const {
    state.index = tools_->index;
    state.AdjustType = tools_->AdjustType;
    state.currentsliderValue = tools_->currentsliderValue;
}

void EditorSession::selectRow(ToolState& state, int row) {
    push(state);
    tools_->selectRow(row);
    pull(state);
}

void EditorSession::sliderChanged(ToolState& state, double value) {
    push(state);
    tools_->sliderChanged(value);
    pull(state);
}

SliderSetting EditorSession::slider() const {
    return tools_->slider;
}

bool EditorSession::idle() const {
    return tools_->idle();
}

void EditorSession::setLayersChanged(std::function<void()> changed) {
    tools_->setLayersChanged(std::move(changed));
}

void EditorSession::clearLayer(int row) {
    tools_->clearLayer(row == 0 ? backgroundTarget : foregroundTarget);
}

void EditorSession::setForegroundOpacity(double opacity) {
    tools_->setOpacity(foregroundTarget, opacity);
}

// Returns the scale as it stands in the gesture after handlePinch, for the caller to put back into
// its recogniser.
double EditorSession::pinch(bool began, double scale) {
    PinchGesture gesture{began ? PinchGesture::State::Began : PinchGesture::State::Changed, scale};
    canvas_->handlePinch(gesture);
    return gesture.scale;
}

void EditorSession::pan(double dx, double dy) {
    PanGesture gesture{{dx, dy}};
    canvas_->handlePan(gesture);
}

ImagePtr EditorSession::capture(double scale) const {
    return canvas_->capture(scale);
}

FullSizeComposite EditorSession::fullSize() const {
    return FullSizeComposite(*canvas_, {source0_, photo0_, tools_->backgroundLook()},
                             {source1_, photo1_, tools_->foregroundLook()});
}

LayerState EditorSession::layerState(int layer) const {
    return tools_->state(layer);
}

void EditorSession::restore(const LayerState& background, const LayerState& foreground,
                            const Placement& placement) {
    const auto& front = canvas_->frontImgview;
    front->setTransform(placement.transform);
    front->setCenter(placement.center);
    tools_->restore(background, foreground);
}

EditorSession::Placement EditorSession::placement() const {
    return {canvas_->frontImgview->transform(), canvas_->frontImgview->center()};
}

void EditorSession::setSlider(const SliderSetting& setting) {
    tools_->slider = setting;
}

} // namespace duet
