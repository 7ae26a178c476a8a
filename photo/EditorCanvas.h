#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/Layer.h"

#include <memory>

namespace duet {

// What a pinch recogniser reports on each callback.
struct PinchGesture {
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    State state = State::Began;
    double scale = 1.0; // since the last time it was set back to 1
};

// What a pan recogniser reports: the translation in root-view points since it was last reset.
struct PanGesture {
    Point translation;
};

// The photo editor's canvas as a stack of layers, without a window: the canvas view placed
// in the root view, the background layer (photo 0) inside it and the foreground layer
// (photo 1) inside the background layer, so that the background's opacity and transform
// carry over to the foreground. The editor screen and duet-cli both drive this model.
class EditorCanvas {
public:
    EditorCanvas(Size rootViewSize, ImagePtr photo0, ImagePtr photo1);

    // Where the canvas may go: below the top bar and above the tool area.
    static Rect boundingRect(Size rootViewSize);

    std::shared_ptr<Layer> rootView;
    std::shared_ptr<Layer> Backgroundview2images; // the canvas view; clips to its bounds
    std::shared_ptr<Layer> BackimgView;           // background layer, photo 0, aspect fill
    std::shared_ptr<Layer> frontImgview;          // foreground layer, photo 1, aspect fill

    // Zooms the foreground layer: pinches add up, and the gesture's scale is reset to 1.
    void handlePinch(PinchGesture& gesture);
    // Moves the foreground layer by the gesture's translation and resets it to zero.
    void handlePan(PanGesture& gesture);

    // The background layer with everything in it, as shown, at the given scale: its bounds
    // in points times the scale, in pixels.
    ImagePtr capture(double scale) const;
};

} // namespace duet
