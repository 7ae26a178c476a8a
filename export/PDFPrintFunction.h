#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace duet {

class PdfDocument;

// Converts pictures for print and writes the print PDFs into the documents folder, each
// replacing the file of the same name. Stateless. Failures write "Could not create PDF
// file: " and the reason to the console.
class PDFPrintFunction {
public:
    static PDFPrintFunction& shared();

    // The picture's pixels as 8-bit device RGB without alpha, one point per pixel.
    // Transparent parts become white paper. Nothing for a picture without pixels.
    ImagePtr convertToRGB(const Image& image) const;
    // The same as 8-bit CMYK through the print profile (see CmykConverter).
    ImagePtr convertToCMYK(const Image& image) const;

    // "Crop&Note.pdf": the picture at half the marked area's size with crop marks at the
    // margin around the page and the caption.
    std::optional<std::filesystem::path>
    createCropAndNotesPDF(const Image& image, const std::string& caption, double margin) const;
    // "CropMarks.pdf": the picture at its size inside a margin, with crop marks; writes "done".
    std::optional<std::filesystem::path> createCropMarksPDF(const Image& image,
                                                            double margin) const;
    // "Notes.pdf": the standard notes page.
    std::optional<std::filesystem::path> createPrintNotesPDF(const Image& image,
                                                             const std::string& caption) const;
    // Strokes the eight 10-point hairline marks of a d x e page with margin c in the current
    // stroke colour, 1 point wide.
    void drawCropMarks(PdfDocument& document, double c, double d, double e) const;

private:
    // A page of size with the crop-mark margin: trim box and, for CMYK, the output intent.
    void beginMarkedPage(PdfDocument& document, const Image& image, Size size, double margin) const;
};

} // namespace duet
