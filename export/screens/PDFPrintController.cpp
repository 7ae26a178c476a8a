/*
 * Collects the print options and passes them to the PDF writer behind the overlay. The check-box
 * rows each store the state that toggleCheckBox() returns. The profile row opens a chooser, which
 * reports back through passColorProfile(), and that keeps the flag and the label in step. The
 * download works from a copy of the choices.
 */
#include "export/screens/PDFPrintController.h"

#include "export/PDFPrintDownload.h"
#include "export/screens/ColorProfileController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace duet {

PDFPrintController::PDFPrintController()
    : OptionSheetController("PDFPrintController", SavingtypeMethod::PDFPrint) {}

void PDFPrintController::viewDidLoad() {
    loadFrame({.fileTypeView = "filetypeView",
               .infoLabel = "infoLbl",
               .infoHeight = "infolblheightConst",
               .sheetHeight = "viewheightConsg",
               .photoHeight = 470,
               .downloadButton = "downloadbtn",
               .valueBoxes = {"colorprofileView"}});
    onTap("colorprofileView", [this] { handleprofileTap(); });
    onTap("notesView", [this] { handlenotTap(); });
    onTap("flattenView", [this] { handleFlattenTap(); });
    onTap("cropMarksView", [this] { handlecropTap(); });
}

void PDFPrintController::handlecropTap() {
    cropSelect = toggleCheckBox(*outlet<ImageView>("cropMarksCheck"));
}

void PDFPrintController::handleFlattenTap() {
    flattenChoose = toggleCheckBox(*outlet<ImageView>("flattenCheck"));
}

void PDFPrintController::handlenotTap() {
    notesChoose = toggleCheckBox(*outlet<ImageView>("notesCheck"));
}

void PDFPrintController::handleprofileTap() {
    auto chooser = std::make_shared<ColorProfileController>();
    chooser->delegate = std::static_pointer_cast<PDFPrintController>(shared_from_this());
    // Row numbers follow colorProfileNames: 0 is RGB and 1 is CMYK.
    chooser->selecIndex = rgbselect ? 0 : 1;
    chooser->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    present(chooser, true);
}

void PDFPrintController::passColorProfile(int row) {
    // Only the chooser is closed: with nothing presented, dismiss would close the sheet.
    if (presentedViewController()) dismiss(true);
    rgbselect = row == 0;
    // Row 0 is RGB and any other number counts as CMYK, so the index stays inside the two names:
    // row 5 would read entry 1.
    const std::string_view name = colorProfileNames[row == 0 ? 0 : 1];
    outlet<Label>("colorProfileLbl")
        ->setText(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

void PDFPrintController::downloadbtnAction() {
    downloadBehindOverlay(
        [working = tobeSavedimage, rgb = rgbselect, crop = cropSelect, notes = notesChoose] {
            return pdfPrintDownload(working, rgb, crop, notes);
        });
}

} // namespace duet
