#pragma once

#include "export/screens/OptionSheetController.h"

namespace duet {

// The sheets that scale the picture with a size slider (JPG and PNG): the pixel-size label
// and the target size in points.
class ResizingSheetController : public OptionSheetController {
    Q_OBJECT
public:
    using OptionSheetController::OptionSheetController;

    double newWidth = 0;  // target width in points
    double newheight = 0; // target height in points

    // The size factor v: both sides of the working picture times v.
    void sizeSliderAction(float v);
    // The pixel size of the file at the chosen size, as the label shows it.
    Size filePixelSize() const;

protected:
    // After the frame: the label and the target size from the working picture, and the
    // slider wired. `valueLabel` names the label of the slider's value.
    void loadSize(const char* valueLabel);

private:
    void showPixelSize();

    const char* valueLabel_ = "sizeValueLbl";
};

} // namespace duet
