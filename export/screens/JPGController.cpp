#include "export/screens/JPGController.h"

#include "export/JPGDownload.h"
#include "export/SheetLabels.h"
#include "platform/ui/Label.h"

namespace duet {

JPGController::JPGController() : ResizingSheetController("JPGController", SavingtypeMethod::JPG) {}

void JPGController::viewDidLoad() {
    loadFrame({.topView = "topview",
               .fileTypeView = "filetypeView",
               .infoLabel = "infoLbl",
               .infoHeight = "infoLblheightConst",
               .sheetHeight = "viewHeightCOnst",
               .photoHeight = 480,
               .valueBoxes = {"qualityValueView", "sizeValueView"}});
    loadSize("SizeValueLbl");
    wireSlider("qualitySlider", [this](float q) { qualitySlideraction(q); });
}

void JPGController::qualitySlideraction(float q) {
    outlet<Label>("qualityValueLbl")->setText(QString::fromStdString(qualityValueLabel(q)));
    outlet<Label>("fileSizeLbl")->setText(QString::fromStdString(fileSizeLabel(q)));
    qualityParameter = q;
}

void JPGController::donwloadbtnAction() {
    // Encoding and redrawing are quick enough to run in the handler, without an overlay;
    // a picture that cannot be encoded ends the download quietly.
    if (!tobeSavedimage) return;
    auto details = jpgDownload(*tobeSavedimage, newWidth, newheight, qualityParameter,
                               drawingScale());
    if (details) handOff(*details);
}

} // namespace duet
