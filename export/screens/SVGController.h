#pragma once

#include "export/screens/OptionSheetController.h"

namespace duet {

// The SVG sheet: the transparency row; the download writes "UntitledSVG.svg" behind the
// overlay.
class SVGController : public OptionSheetController {
    Q_OBJECT
public:
    SVGController();

    bool trasparentChoose = false; // keep transparency, else flatten onto white

    void viewDidLoad() override;
    void handletrasnparentTap();
    void downloadBtnAction();

protected:
    void download() override { downloadBtnAction(); }
};

} // namespace duet
