#pragma once

#include "photo/EditorCanvas.h"
#include "photo/LayerLook.h"
#include "photo/LayerState.h"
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
//
// A slider drags out many values a second, more than a blend of a screen-sized layer can
// keep up with, so each layer has at most one blend in flight: a request made meanwhile
// waits, a newer one replaces it, and the latest value always lands last. For the rows
// whose result is a straight line in the opacity, a layer keeps its blends at 0 and 1 and
// mixes each new opacity from them (within one level of the blend's own rounding). A filter whose
// slider only fades the layer renders once per row and photo; moving the slider then
// changes the opacity alone.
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
    // The slider moved to value, taken at the nearest end when it lies past one; NaN is
    // no position and changes nothing.
    void sliderChanged(double value);
    // True once every blend and queued operation started so far has reached its layer.
    bool idle() const { return *pending_ == 0; }

    // `changed` runs on the main queue whenever a layer's picture or opacity may have
    // changed, so a screen repaints its canvas.
    void setLayersChanged(std::function<void()> changed) { *changedHook_ = std::move(changed); }

    // What each layer shows now, made from its photo by the tools: the saved picture replays
    // these on the full-size photos. A layer the tools have not touched shows its photo.
    const LayerLook& backgroundLook() const { return *backgroundLook_; }
    const LayerLook& foregroundLook() const { return *foregroundLook_; }

    // The background (`backgroundTarget`) or foreground layer as the work started so far
    // leaves it once it has landed.
    const LayerState& state(int layer) const;
    // Sets a layer's opacity now (the blend cells fade the foreground as they are made).
    void setOpacity(int layer, double opacity);
    // The layer shows no picture.
    void clearLayer(int layer);
    // Brings both layers to the given states: a layer whose picture differs is rendered
    // again by the operation that made it, with the same parameters, and shown together
    // with its opacity. Filters and adjustments render at once on the main thread; a blend
    // goes on the layer's lane as a slider's does and lands later (idle() says when).
    void restore(const LayerState& background, const LayerState& foreground);

private:
    // One layer's blends: whether one is running and the request waiting behind it.
    struct BlendRequest {
        std::shared_ptr<LayerLook> look; // the layer's, set when the blend is shown
        ImagePtr photo;
        int row = 0;
        double alpha = 0;
        std::optional<double> fadeTo;
    };
    // The layer's photo blended over itself at opacity 0 and 1 for one row; the straight
    // rows mix any opacity from these two. Touched only by the lane's running job.
    struct BlendEnds {
        ImagePtr photo;
        int row = -1;
        double scale = 0;
        ImagePtr at0, at1;
    };
    struct BlendLane {
        bool running = false;
        std::optional<BlendRequest> waiting;
        BlendEnds ends;
    };
    // The last filter rendered for a layer, reused while row and photo stay the same.
    struct FilteredLayer {
        int row = -1;
        ImagePtr photo, result;
    };

    void selectBlend(int row);
    void selectFilter(int row);
    void selectAdjust(int row);
    void filterSliderChanged(double value);
    // Blends the layer's photo over itself off the main thread and shows it; with
    // fadeTo the layer's opacity becomes that value at the same moment.
    void blendLayer(const std::shared_ptr<Layer>& layer, const ImagePtr& photo, double alpha,
                    std::optional<double> fadeTo);
    void blendLayer(const std::shared_ptr<Layer>& layer, const ImagePtr& photo, int row,
                    double alpha, std::optional<double> fadeTo);
    LayerState& stateOf(const Layer& layer);
    // The state now holds what the layer was last shown, as work that has landed left it.
    void noteShown(const Layer& layer);
    // A look whose picture work queued for later will show.
    void notePlanned(const Layer& layer, LayerLook look);
    // The picture `look` stands for on that layer, rendered now (not for blends).
    ImagePtr render(const Layer& layer, const LayerLook& look);
    void restoreLayer(const std::shared_ptr<Layer>& layer, const LayerState& state);
    using Hook = std::shared_ptr<std::function<void()>>;
    static ImagePtr blendOnLane(BlendLane& lane, const BlendRequest& request, double scale);
    static void startBlend(std::shared_ptr<Layer> layer, std::shared_ptr<BlendLane> lane,
                           BlendRequest request, std::shared_ptr<std::atomic<int>> pending,
                           Hook changed);
    using LookPtr = std::shared_ptr<LayerLook>;
    const LookPtr& lookOf(const Layer& layer) const;
    // Shows a picture the tools made on the layer and keeps how it was made.
    void show(const std::shared_ptr<Layer>& layer, const ImagePtr& image, LayerLook look) const;
    // applyFilter of the row, from the layer's cache when row and photo match.
    ImagePtr filtered(const Layer& layer, int row, const ImagePtr& photo);
    void notifyChanged() const;
    void adjustTargets(double value);
    // Runs work on the main queue later, counted until it has run.
    void onMainQueue(std::function<void()> work);

    std::shared_ptr<Layer> background_, foreground_;
    ImagePtr photo0_, photo1_;
    std::shared_ptr<std::atomic<int>> pending_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<BlendLane> backgroundLane_ = std::make_shared<BlendLane>(),
                               foregroundLane_ = std::make_shared<BlendLane>();
    FilteredLayer backgroundFilter_, foregroundFilter_;
    // Shared with work queued for later, which shows its picture when it runs.
    LookPtr backgroundLook_ = std::make_shared<LayerLook>(),
            foregroundLook_ = std::make_shared<LayerLook>();
    LayerState backgroundState_, foregroundState_;
    // Shared with work queued for later, which may outlive the tools.
    Hook changedHook_ = std::make_shared<std::function<void()>>();
};

} // namespace duet
