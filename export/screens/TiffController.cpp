#include "export/screens/TiffController.h"

#include "export/TIFFDownload.h"

namespace duet {

TiffController::TiffController()
    : OptionSheetController("TiffController", SavingtypeMethod::TIFF) {}

void TiffController::viewDidLoad() {
    loadFrame({.infoLabel = "infolbl",
               .infoHeight = "infolblheight",
               .sheetHeight = "viewheightConst",
               .photoHeight = 267});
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
