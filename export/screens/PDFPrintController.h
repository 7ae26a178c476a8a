#pragma once

#include "export/ColorProfilePassed.h"
#include "export/screens/OptionSheetController.h"

namespace duet {

// The print PDF sheet: crop marks, flatten, notes and the colour profile (RGB or CMYK,
// chosen in ColorProfileController); the download converts the picture and writes one of
// the four print files behind the overlay.
class PDFPrintController : public OptionSheetController, public ColorProfilePassed {
    Q_OBJECT
public:
    PDFPrintController();

    bool flattenChoose = false; // shown and toggled; no writer reads it
    bool notesChoose = false;
    bool cropSelect = false;
    bool rgbselect = true; // RGB profile, else CMYK

    void viewDidLoad() override;
    void handlecropTap();
    void handleFlattenTap();
    void handlenotTap();
    void handleprofileTap();
    void downloadbtnAction();
    void passColorProfile(int row) override;

protected:
    void download() override { downloadbtnAction(); }
};

} // namespace duet
