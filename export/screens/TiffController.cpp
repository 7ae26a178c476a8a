#include "export/screens/TiffController.h"

#include "export/TIFFDownload.h"

namespace duet {

TiffController::TiffController()
    : OptionSheetController("TiffController", SavingtypeMethod::TIFF) {}

void TiffController::viewDidLoad() {
    Frame frame;
    frame.infoLabel = "infolbl";
    frame.infoHeight = "infolblheight";
    frame.sheetHeight = "viewheightConst";
    frame.photoHeight = 267;
    loadFrame(frame);
}

void TiffController::downloadbtnAction() {
    const TiffFunction& tiff = writer ? *writer : TiffFunction::shared();
    downloadBehindOverlay([working = tobeSavedimage, &tiff](Done done) {
        // Without a picture there is nothing to encode; the writer would fail the same way.
        if (!working) return done(std::nullopt);
        tiffDownload(working, done, tiff);
    });
}

} // namespace duet
