#pragma once

#include "photo/LayerLook.h"

namespace duet {

// One of the editor's layers as the tools leave it once the work they started has landed:
// how its picture is made from its photo, whether it shows one at all (a photo taken out
// leaves it empty) and its opacity. The photo editor's history keeps these instead of
// pictures and renders from them again.
struct LayerState {
    LayerLook look;
    bool empty = false;
    double opacity = 1;

    bool samePicture(const LayerState& other) const {
        return look == other.look && empty == other.empty;
    }
    bool operator==(const LayerState&) const = default;
};

} // namespace duet
