#pragma once

#include "platform/graphics/Image.h"

namespace duet {

// The pictures in the blend and filter cells, made from the resource "ModelThumbnail" with
// the editor's stored slider value. Nothing when the resource is missing or the row's
// operation yields nothing (the cell then keeps its picture).
class ToolThumbnails {
public:
    static ImagePtr model();
    static ImagePtr blendThumbnail(int row, double storedSliderValue);
    static ImagePtr filterThumbnail(int row, double storedSliderValue);
};

} // namespace duet
