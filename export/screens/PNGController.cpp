#include "export/screens/PNGController.h"

#include "export/PNGDownload.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"

namespace duet {

PNGController::PNGController() : ResizingSheetController("PNGController", SavingtypeMethod::PNG) {}

void PNGController::viewDidLoad() {
    loadFrame({.infoLabel = "infoLbl",
               .infoHeight = "infolblHeightConst",
               .sheetHeight = "viewHeightConst",
               .photoHeight = 450,
               .valueBoxes = {"sizeValueView"}});
    // Has to follow loadFrame(), which sets the working picture whose size is read here.
    loadSize("sizeValueLbl");
    auto* badge = outlet<Label>("suggestLbl");
    // The badge is kept for a photo and hidden for a video, the reverse of the MP4 sheet.
    if (!shareImage) badge->hide();
    ViewLayer::of(badge).setCornerRadius(8);
    ViewLayer::of(badge).setClipsToBounds(true);
    onTap("trasnparentView", [this] { handletrasnparentTap(); });
    onTap("compressQualityView", [this] { handleCompressTap(); });
}

void PNGController::handletrasnparentTap() {
    trasparentBool = toggleCheckBox(*outlet<ImageView>("trasnparentCheck"));
}

void PNGController::handleCompressTap() {
    toggleCheckBox(*outlet<ImageView>("compressQuailityCheck"));
}

void PNGController::downloadbtnAction() {
    // Without an overlay, as the sheet has always done: the write is one PNG encode.
    auto details = pngDownload(tobeSavedimage, newWidth, newheight, trasparentBool,
                               drawingScale());
    if (details) handOff(*details);
}

} // namespace duet
