#include "export/PDFStandardFunction.h"

#include "export/PdfTarget.h"
#include "platform/pdf/PdfDocument.h"

namespace duet {

namespace {

constexpr double kNotesBand = 100;   // the space under the picture on a notes page
constexpr double kPictureTop = 50;   // where the half-size picture starts
constexpr double kFrameBorder = 1.5; // the frame's grey border, inside its edge

} // namespace

PDFStandardFunction& PDFStandardFunction::shared() {
    static PDFStandardFunction instance;
    return instance;
}

std::optional<std::filesystem::path> PDFStandardFunction::createPDF(const Image& image) const {
    PdfDocument document;
    Size size = image.size();
    document.beginPage(size);
    document.drawImage(image, Rect(0, 0, size.width, size.height));
    addPrintOutputIntent(document, image); // the print sheet's plain page
    return savePdf(document, "UntitledPdf.pdf");
}

std::optional<std::filesystem::path>
PDFStandardFunction::createNotesPDF(const Image& image, const std::string& caption) const {
    PdfDocument document;
    drawNotesPage(document, image, caption);
    return savePdf(document, "NotesPDF.pdf");
}

void PDFStandardFunction::drawNotesPage(PdfDocument& document, const Image& image,
                                        const std::string& caption) const {
    Size size = image.size();
    double w = size.width, h = size.height;
    document.beginPage({w, h + kNotesBand});

    Rect frame(w / 4 - kFrameBorder, kPictureTop, w / 2 + 2 * kFrameBorder, h / 2);
    document.setFillColor(Color::white());
    document.fillRect(frame);
    // A border drawn inside the frame's edge is a stroke centred half its width further in.
    document.setStrokeColor({0.5, 0.5, 0.5, 1});
    document.setLineWidth(kFrameBorder);
    document.strokeRect(frame.insetBy(kFrameBorder / 2, kFrameBorder / 2));

    document.drawImage(image, Rect(w / 4, kPictureTop, w / 2, h / 2));
    drawNotesCaption(document, caption, w, h);
}

} // namespace duet
