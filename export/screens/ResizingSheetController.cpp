#include "export/screens/ResizingSheetController.h"

#include "export/SheetLabels.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Label.h"

namespace duet {

void ResizingSheetController::loadSize(const char* valueLabel) {
    valueLabel_ = valueLabel;
    if (tobeSavedimage) {
        const Size size = tobeSavedimage->size();
        newWidth = size.width;
        newheight = size.height;
        showPixelSize();
    }
    wireSlider("sizeSlider", [this](float v) { sizeSliderAction(v); });
}

void ResizingSheetController::sizeSliderAction(float v) {
    outlet<Label>(valueLabel_)->setText(QString::fromStdString(sizeValueLabel(v)));
    const Size size = tobeSavedimage ? tobeSavedimage->size() : Size{0, 0};
    newWidth = size.width * double(v);
    newheight = size.height * double(v);
    showPixelSize();
}

Size ResizingSheetController::filePixelSize() const {
    return Canvas::pixelSizeFor({newWidth, newheight}, drawingScale());
}

void ResizingSheetController::showPixelSize() {
    const Size pixels = filePixelSize();
    outlet<Label>("pxLbl")->setText(
        QString::fromStdString(pixelSizeLabel(int(pixels.width), int(pixels.height))));
}

} // namespace duet
