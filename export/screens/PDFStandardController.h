#pragma once

#include "export/screens/OptionSheetController.h"

namespace duet {

// The standard PDF sheet: notes and flatten rows; the download writes "UntitledPdf.pdf", or
// "NotesPDF.pdf" with notes, behind the overlay.
class PDFStandardController : public OptionSheetController {
    Q_OBJECT
public:
    PDFStandardController();

    bool flattenChoose = false; // shown and toggled; no writer reads it
    bool notesChoose = false;

    void viewDidLoad() override;
    void handleFlattenTap();
    void handlenotTap();
    void downloadbtnAction();

protected:
    void download() override { downloadbtnAction(); }
};

} // namespace duet
