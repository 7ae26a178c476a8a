#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace duet {

class PdfDocument;

// Writes the standard PDFs into the documents folder, replacing the file of the same name.
// Stateless. Failures write "Could not create PDF file: " and the reason to the console.
class PDFStandardFunction {
public:
    static PDFStandardFunction& shared();

    // "UntitledPdf.pdf": one page of the picture's size in points, the picture covering it.
    std::optional<std::filesystem::path> createPDF(const Image& image) const;
    // "NotesPDF.pdf": one notes page (drawNotesPage).
    std::optional<std::filesystem::path> createNotesPDF(const Image& image,
                                                        const std::string& caption) const;
    // Begins a w x (h + 100) page for a w x h-point picture and draws on it a white frame
    // with a grey border, the picture at half size 50 points below the top, centred across,
    // and the caption in bold 25-point black in (w - 150, h, 150, 30).
    void drawNotesPage(PdfDocument& document, const Image& image, const std::string& caption) const;
};

} // namespace duet
