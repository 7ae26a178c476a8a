#pragma once

#include "export/screens/ResizingSheetController.h"

namespace duet {

// The JPG sheet: size and quality sliders; the download hands back the re-encoded picture
// and writes no file.
class JPGController : public ResizingSheetController {
    Q_OBJECT
public:
    JPGController();

    double qualityParameter = 1.0; // JPEG quality, 0 to 1

    void viewDidLoad() override;
    void qualitySlideraction(float q);
    void donwloadbtnAction();

protected:
    void download() override { donwloadbtnAction(); }
};

} // namespace duet
