/*
 * Keeps the target size and its labels in step with the size slider, starting from the working
 * picture's own size.
 */
#include "export/screens/ResizingSheetController.h"

#include "export/SheetLabels.h"
#include "platform/ui/Label.h"

namespace duet {

void ResizingSheetController::loadSize(const char* valueLabel) {
    // Only the pointer is kept, so the name must outlive the sheet, as a literal does.
    valueLabel_ = valueLabel;
    if (tobeSavedimage) {
        const Size size = tobeSavedimage->size();
        newWidth = size.width;
        newheight = size.height;
        outlet<Label>("pxLbl")->setText(
            QString::fromStdString(loadedPixelSizeLabel(newWidth, newheight)));
    }
    wireSlider("sizeSlider", [this](float v) { sizeSliderAction(v); });
}

void ResizingSheetController::sizeSliderAction(float v) {
    outlet<Label>(valueLabel_)->setText(QString::fromStdString(sizeValueLabel(v)));
    // Scaling starts from the picture, not the last target, so moves do not add up: 400 by 300 at
    // 0.5 gives 200 by 150. Without a picture the target is 0 by 0.
    const Size size = tobeSavedimage ? tobeSavedimage->size() : Size{0, 0};
    newWidth = size.width * double(v);
    newheight = size.height * double(v);
    outlet<Label>("pxLbl")->setText(
        QString::fromStdString(sliderPixelSizeLabel(newWidth, newheight)));
}

} // namespace duet
