#include "export/screens/PDFStandardController.h"

#include "export/PDFStandardDownload.h"
#include "platform/ui/ImageView.h"

namespace duet {

PDFStandardController::PDFStandardController()
    : OptionSheetController("PDFStandardController", SavingtypeMethod::PDFStandard) {}

void PDFStandardController::viewDidLoad() {
    Frame frame;
    frame.topView = "topview";
    frame.infoLabel = "infolbl";
    frame.infoHeight = "lblHeightConst";
    frame.sheetHeight = "viewheightConst";
    frame.photoHeight = 360;
    frame.downloadButton = "downloadbtn";
    frame.backClearsDim = false;
    loadFrame(frame);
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
    downloadBehindOverlay([working = tobeSavedimage, notes = notesChoose] {
        return pdfStandardDownload(working, notes);
    });
}

} // namespace duet
