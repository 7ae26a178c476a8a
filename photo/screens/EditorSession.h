#pragma once

#include "photo/LayerState.h"
#include "photo/ToolSliders.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>

namespace duet {

class EditorCanvas;
class EditorTools;
class FullSizeComposite;

// The editor's state fields that the tools read and write.
struct ToolState {
    int ButtonSelection = 1;
    int imagSelection = 0;
    int index = 0;
    int AdjustType = 0;
    float currentsliderValue = 1.0f;
    bool operator==(const ToolState&) const = default;
};

// The photo editor's canvas model and tools, as the screen drives them: the layers laid out
// for the root view with working copies of the two photos reduced to the canvas's pixels,
// the tools acting on them, and the gestures. It keeps the canvas model's types out of the
// screen's own files, where the view classes use names of their own.
class EditorSession {
public:
    // A photo without pixels leaves its layer empty; the canvas then takes the other
    // photo's shape, or the whole bounding rectangle's when neither has pixels.
    EditorSession(Size rootViewSize, const ImagePtr& photo0, const ImagePtr& photo1, double scale);
    ~EditorSession();

    const std::shared_ptr<EditorCanvas>& canvas() const { return canvas_; }
    EditorTools& tools() const { return *tools_; }
    // The working copies the layers start from.
    const ImagePtr& photo0() const { return photo0_; }
    const ImagePtr& photo1() const { return photo1_; }
    Rect canvasFrame() const;

    // The tools with the screen's state fields, which come back updated.
    void selectRow(ToolState& state, int row);
    void sliderChanged(ToolState& state, double value);
    SliderSetting slider() const;
    // True once every blend and queued operation started so far has reached its layer.
    bool idle() const;
    void setLayersChanged(std::function<void()> changed);

    // The layer of replace row 0 (background) or 1 (foreground) shows nothing.
    void clearLayer(int row);
    void setForegroundOpacity(double opacity);
    // A pinch's current scale in, the scale to reset the recogniser to out.
    double pinch(bool began, double scale);
    // A pan's translation in root-view points; it is used up.
    void pan(double dx, double dy);
    ImagePtr capture(double scale) const;
    // The canvas as it is now, to be rendered at the background photo's full size.
    FullSizeComposite fullSize() const;

    // Where the foreground layer sits: what its pinches and pans change.
    struct Placement {
        AffineTransform transform;
        Point center;
        bool operator==(const Placement&) const = default;
    };
    Placement placement() const;
    // Layer `backgroundTarget` or `foregroundTarget` as the tools leave it.
    LayerState layerState(int layer) const;
    // Brings the layers back to these looks and the foreground to this place, at once.
    void restore(const LayerState& background, const LayerState& foreground,
                 const Placement& placement);
    // The slider's range and value as the tools last set them, for a restored state.
    void setSlider(const SliderSetting& setting);

private:
    void push(const ToolState& state) const;
    void pull(ToolState& state) const;

    ImagePtr source0_, source1_; // as picked
    ImagePtr photo0_, photo1_;
    std::shared_ptr<EditorCanvas> canvas_;
    std::unique_ptr<EditorTools> tools_;
};

} // namespace duet
