#include "export/screens/SVGController.h"

#include "export/SVGDownload.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/ImageView.h"

namespace duet {

SVGController::SVGController() : OptionSheetController("SVGController", SavingtypeMethod::SVG) {}

void SVGController::viewDidLoad() {
    Frame frame;
    frame.fileTypeView = "filetypeView";
    frame.infoLabel = "infoLbl";
    frame.infoHeight = "infolblheightConst";
    frame.sheetHeight = "viewHeightConst";
    frame.photoHeight = 300;
    loadFrame(frame);
    onTap("trasnparentView", [this] { handletrasnparentTap(); });
}

void SVGController::handletrasnparentTap() {
    trasparentChoose = toggleCheckBox(*outlet<ImageView>("trasnparentCehck"));
}

void SVGController::downloadBtnAction() {
    downloadBehindOverlay([working = tobeSavedimage, transparent = trasparentChoose,
                           scale = DeviceProfile::current().scale] {
        return svgDownload(working, transparent, scale);
    });
}

} // namespace duet
