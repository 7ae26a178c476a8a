#pragma once

#include "export/screens/OptionSheetController.h"

namespace duet {

class TiffFunction;

// The TIFF sheet: no options; the download writes a TIFF into the temporary folder and adds
// it to the photo library, behind the overlay.
class TiffController : public OptionSheetController {
    Q_OBJECT
public:
    TiffController();

    // The writer and its library; the app's own when null.
    const TiffFunction* writer = nullptr;

    void viewDidLoad() override;
    void downloadbtnAction();
    void backBtnAction() { back(); }

protected:
    void download() override { downloadbtnAction(); }
};

} // namespace duet
