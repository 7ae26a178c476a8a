/*
 * Wires two check-box rows to their flags and sends the working picture with the notes choice to
 * the PDF writer behind the overlay.
 */
#include "export/screens/PDFStandardController.h"

#include "export/PDFStandardDownload.h"
#include "platform/ui/ImageView.h"

namespace duet {

PDFStandardController::PDFStandardController()
    : OptionSheetController("PDFStandardController", SavingtypeMethod::PDFStandard) {}

void PDFStandardController::viewDidLoad() {
    // With `backClearsDim` false, the back button and Esc close the sheet without clearing the
    // veil first; a tap above it or a closing drag still clears it.
    loadFrame({.topView = "topview",
               .infoLabel = "infolbl",
               .infoHeight = "lblHeightConst",
               .sheetHeight = "viewheightConst",
               .photoHeight = 360,
               .downloadButton = "downloadbtn",
               .backClearsDim = false});
    onTap("flattenView", [this] { handleFlattenTap(); });
    onTap("noteView", [this] { handlenotTap(); });
}

void PDFStandardController::handleFlattenTap() {
    flattenChoose = toggleCheckBox(*outlet<ImageView>("flattenCheckView"));
}

void PDFStandardController::handlenotTap() {
    notesChoose = toggleCheckBox(*outlet<ImageView>("noteCheckView"));
}

void PDFStandardController::downloadbtnAction() {
    // Picture and flag are copied, so the writer does not read the sheet's fields from the work
    // queue.
    downloadBehindOverlay([working = tobeSavedimage, notes = notesChoose] {
        return pdfStandardDownload(working, notes);
    });
}

} // namespace duet
