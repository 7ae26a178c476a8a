#pragma once

#include "platform/base/Geometry.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/graphics/Image.h"

#include <optional>

namespace duet::cli {

// One photo composite as the editor makes it: the two photos as the home screen hands
// them over, each layer blended with a catalogue row and faded to its slider value, the
// foreground zoomed and moved, captured at the device's scale.
struct PhotoJob {
    ImagePtr background, foreground;
    DeviceProfile device = DeviceProfile::phone();
    std::optional<int> backgroundRow, foregroundRow;
    double backgroundAlpha = 1.0, foregroundAlpha = 1.0;
    double zoom = 1.0;
    Point move;

    // Nothing when a photo has no pixels.
    ImagePtr render() const;
};

} // namespace duet::cli
