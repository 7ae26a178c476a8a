#pragma once

#include "photo/EditorCanvas.h"
#include "photo/ToolSliders.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace duet {

// The blend, filter and adjust tools of the photo editor without the screen: the state
// fields the editor keeps, what choosing a row and moving the slider do to the two layers,
// and on which queue each piece of work runs. Blends run on a user-initiated global queue,
// crystallize and slider-driven adjustments are queued to the main queue; every result is
// applied to its layer on the main queue. Call from the main thread.
class EditorTools {
public:
    enum Tool { replaceTool = 0, blendTool = 1, filterTool = 2, adjustTool = 3 };

    // photo0 and photo1 are the layers' source photos, shown by the canvas's background and
    // foreground layers. The fields start as the editor has them once its view has loaded.
    EditorTools(const EditorCanvas& canvas, ImagePtr photo0, ImagePtr photo1);

    int ButtonSelection = blendTool;
    int imagSelection = foregroundTarget;
    int index = 0;
    int AdjustType = 0;
    float currentsliderValue = 1.0f;
    SliderSetting slider;

    // A cell of the active tool's list was chosen.
    void selectRow(int row);
    // The slider moved to value.
    void sliderChanged(double value);
    // True once every blend and queued operation started so far has reached its layer.
    bool idle() const { return *pending_ == 0; }

private:
    void selectBlend(int row);
    void selectFilter(int row);
    void selectAdjust(int row);
    void filterSliderChanged(double value);
    // Blends the layer's photo over itself off the main thread and shows it; with
    // fadeTo the layer's opacity becomes that value at the same moment.
    void blendLayer(const std::shared_ptr<Layer>& layer, const ImagePtr& photo, double alpha,
                    std::optional<double> fadeTo);
    void adjustTargets(double value);
    // Runs work on the main queue later, counted until it has run.
    void onMainQueue(std::function<void()> work);

    std::shared_ptr<Layer> background_, foreground_;
    ImagePtr photo0_, photo1_;
    std::shared_ptr<std::atomic<int>> pending_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace duet
