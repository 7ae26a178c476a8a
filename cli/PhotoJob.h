#pragma once

#include "photo/ToolSliders.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/graphics/Image.h"

#include <optional>

namespace duet::cli {

// One photo composite as the editor makes it: the two photos as the home screen hands
// them over, each layer blended with a catalogue row and faded to its slider value, then
// filtered and adjusted through the editor's tools, the foreground zoomed and moved,
// captured at the device's scale.
struct PhotoJob {
    // A filter row chosen for one layer, and where the slider was moved afterwards.
    struct FilterChoice {
        int row = 0;
        std::optional<double> value;
    };
    // An adjustment row with its slider value on the layers named by target (imagSelection).
    struct AdjustChoice {
        int row = 0;
        double value = 0.5;
        int target = foregroundTarget;
    };

    ImagePtr background, foreground;
    DeviceProfile device = DeviceProfile::phone();
    std::optional<int> backgroundRow, foregroundRow;
    double backgroundAlpha = 1.0, foregroundAlpha = 1.0;
    std::optional<FilterChoice> backgroundFilter, foregroundFilter;
    std::optional<AdjustChoice> adjustment;
    double zoom = 1.0;
    Point move;

    // Nothing when a photo has no pixels.
    ImagePtr render() const;
};

} // namespace duet::cli
