#pragma once

#include "photo/ToolSliders.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/graphics/Image.h"

#include <optional>

namespace duet::cli {

// One photo composite as the editor makes it: the two photos as the home screen hands
// them over, each layer blended with a catalogue row and faded to its slider value, then
// filtered and adjusted through the editor's tools, the foreground zoomed and moved, and
// rendered as the sheets receive it: at the background photo's full pixel size, or with
// screenScale as the canvas is captured at the device's scale (from photos reduced to cover
// the screen, as they used to be handed over).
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
    bool screenScale = false;

    // Nothing when a photo has no pixels; an error when the full-size render fails.
    Result<ImagePtr> render() const;
};

} // namespace duet::cli
