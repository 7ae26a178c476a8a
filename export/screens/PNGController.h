#pragma once

#include "export/screens/ResizingSheetController.h"

namespace duet {

// The PNG sheet: a size slider and the transparency row; the download writes "default.png"
// into the documents folder.
class PNGController : public ResizingSheetController {
    Q_OBJECT
public:
    PNGController();

    bool trasparentBool = false; // keep transparency, else flatten onto white

    void viewDidLoad() override;
    void handletrasnparentTap();
    // Only the check mark changes: no writer reads this row.
    void handleCompressTap();
    void downloadbtnAction();

protected:
    void download() override { downloadbtnAction(); }
};

} // namespace duet
