#include "export/screens/SVGController.h"

#include "export/SVGDownload.h"
#include "platform/ui/ImageView.h"

namespace duet {

SVGController::SVGController() : OptionSheetController("SVGController", SavingtypeMethod::SVG) {}

void SVGController::viewDidLoad() {
    loadFrame({.fileTypeView = "filetypeView",
               .infoLabel = "infoLbl",
               .infoHeight = "infolblheightConst",
               .sheetHeight = "viewHeightConst",
               .photoHeight = 300});
    onTap("trasnparentView", [this] { handletrasnparentTap(); });
}

void SVGController::handletrasnparentTap() {
    trasparentChoose = toggleCheckBox(*outlet<ImageView>("trasnparentCehck"));
}

void SVGController::downloadBtnAction() {
    downloadBehindOverlay([working = tobeSavedimage, transparent = trasparentChoose,
                           scale = drawingScale()] {
        return svgDownload(working, transparent, scale);
    });
}

} // namespace duet
