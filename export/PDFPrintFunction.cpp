#include "export/PDFPrintFunction.h"

#include "export/PDFStandardFunction.h"
#include "export/PdfTarget.h"
#include "platform/base/Console.h"
#include "platform/graphics/CmykConverter.h"
#include "platform/pdf/PdfDocument.h"

namespace duet {

namespace {

constexpr double kMarkLength = 10, kMarkThickness = 0.5, kMarkLineWidth = 1;
constexpr double kNotesPictureTop = 50, kMarkedNotesBand = 50;

} // namespace

PDFPrintFunction& PDFPrintFunction::shared() {
    static PDFPrintFunction instance;
    return instance;
}

ImagePtr PDFPrintFunction::convertToRGB(const Image& image) const {
    auto pixels = image.uprightBitmap();
    // Null for an empty picture; pdfPrintDownload then stops before writing a file.
    if (!pixels || pixels->isEmpty()) return nullptr;
    Bitmap rgb = pixels->toRGB(255);
    rgb.setColorSpace(ColorSpace::DeviceRGB);
    return Image::make(std::move(rgb), 1.0);
}

ImagePtr PDFPrintFunction::convertToCMYK(const Image& image) const {
    auto pixels = image.uprightBitmap();
    if (!pixels || pixels->isEmpty()) return nullptr;
    return Image::make(CmykConverter::standard()->convert(*pixels), 1.0);
}

// The margin comes off all four sides: a 440 x 340 page with margin 20 gets its trim box at (20,
// 20), 400 x 300 in size.
void PDFPrintFunction::beginMarkedPage(PdfDocument& document, const Image& image, Size size,
                                       double margin) const {
    document.beginPage(size);
    // The marks stand at the margin: that is where the page is cut.
    document.setTrimBox(Rect(margin, margin, size.width - 2 * margin, size.height - 2 * margin));
    addPrintOutputIntent(document, image);
}

std::optional<std::filesystem::path>
PDFPrintFunction::createCropAndNotesPDF(const Image& image, const std::string& caption,
                                        double margin) const {
    Size size = image.size();
    double w = size.width, h = size.height;
    double d = w + 2 * margin, e = h + 2 * margin + kMarkedNotesBand;
    PdfDocument document;
    beginMarkedPage(document, image, {d, e}, margin);
    document.drawImage(image, Rect(d / 4, kNotesPictureTop, d / 2, (h + 2 * margin) / 2));
    document.setStrokeColor(Color::black());
    drawCropMarks(document, margin, d, e);
    drawNotesCaption(document, caption, w, h);
    return savePdf(document, "Crop&Note.pdf");
}

std::optional<std::filesystem::path> PDFPrintFunction::createCropMarksPDF(const Image& image,
                                                                          double margin) const {
    Size size = image.size();
    double d = size.width + 2 * margin, e = size.height + 2 * margin;
    PdfDocument document;
    beginMarkedPage(document, image, {d, e}, margin);
    document.drawImage(image, Rect(margin, margin, size.width, size.height));
    // Set here because drawCropMarks sets the line width but not the colour.
    document.setStrokeColor(Color::black());
    drawCropMarks(document, margin, d, e);
    auto file = savePdf(document, "CropMarks.pdf");
    if (file) console().line("done");
    return file;
}

std::optional<std::filesystem::path>
PDFPrintFunction::createPrintNotesPDF(const Image& image, const std::string& caption) const {
    PdfDocument document;
    // This call draws the page itself, so only the output intent is left to add.
    PDFStandardFunction::shared().drawNotesPage(document, image, caption);
    addPrintOutputIntent(document, image);
    return savePdf(document, "Notes.pdf");
}

// The cut lies c inside each edge of a page d wide and e high. With c 20, d 440 and e 340 the
// first mark starts at (0, 19.75) and is 10 x 0.5, so it is centred on y 20 and ends 10 points
// before x 20. A margin under 10 would let the marks run past the cut.
void PDFPrintFunction::drawCropMarks(PdfDocument& document, double c, double d, double e) const {
    const double L = kMarkLength, T = kMarkThickness, half = T / 2;
    // Top-left, top-right, bottom-left, bottom-right; each corner horizontal, then vertical.
    // The right-hand vertical marks start half a point outside x = d - c.
    const Rect marks[] = {
        {0, c - half, L, T},         {c - half, 0, T, L},         {d - L, c - half, L, T},
        {d - c + half, 0, T, L},     {0, e - c - half, L, T},     {c - half, e - L, T, L},
        {d - L, e - c - half, L, T}, {d - c + half, e - L, T, L},
    };
    // A 1-point stroke round a box 0.5 points thick makes a mark 1.5 points thick.
    document.setLineWidth(kMarkLineWidth);
    for (const Rect& mark : marks)
        document.strokeRect(mark);
}

} // namespace duet
