#pragma once

#include "photo/LayerState.h"
#include "photo/ToolSliders.h"
#include "photo/screens/EditorSession.h"

#include <array>

namespace duet {

// What the photo editor shows, in parameters: the tool fields, the slider, how each layer
// got its picture, where the foreground sits and which photos were taken out. One undo
// step keeps two of these, a few hundred bytes, and the screen renders from them again.
struct PhotoEditorState {
    ToolState tools;
    SliderSetting slider;
    LayerState background, foreground;
    EditorSession::Placement placement;
    std::array<bool, 2> removedRows{};
    int bothImgCount = 0;

    bool operator==(const PhotoEditorState&) const = default;
};

} // namespace duet
