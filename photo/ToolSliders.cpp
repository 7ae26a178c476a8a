/*
 * Looks up a slider's range and starting value from the tool row and the target layer, keeping no
 * state.
 */
#include "photo/ToolSliders.h"

namespace duet {

SliderSetting filterSliderSetting(int row, int imagSelection) {
    // Only the background layer gets a slider fitted to the filter; elsewhere the slider
    // drives the layer's opacity.
    if (imagSelection == backgroundTarget) {
        // These rows match the special cases of EditorTools::selectFilter. Row 14 starts at 10 on
        // a range of 0 to 25 for the background, but at 0.5 on 0 to 0.8 for other targets.
        switch (row) {
        case 14:
            return {0.0, 25.0, 10.0};
        case 15:
            return {0.0, 20.0, 5.0};
        case 1:
            return {-2.0, 1.0, 0.0};
        default:
            break;
        }
    }
    return {0.0, 0.8, 0.5};
}

SliderSetting adjustSliderSetting(int row, int imagSelection) {
    switch (row) {
    case 0:
        // Row 0 is the one adjustment whose range depends on the target.
        return imagSelection == backgroundTarget ? SliderSetting{-2.0, 0.5, 0.0}
                                                 : SliderSetting{0.0, 1.0, 0.5};
    case 1:
        return {0.0, 4.0, 1.0};
    case 2:
        return {0.0, 1.0, 0.4};
    case 3:
        return {-700.0, 700.0, 200.0};
    case 4:
        return {0.0, 40.0, 20.0};
    case 5:
        return {0.0, 2.0, 0.6};
    case 6:
        return {-2.14, 2.14, 0.0};
    case 7:
        return {0.0, 3.0, 1.0};
    default:
        return {};
    }
}

} // namespace duet
