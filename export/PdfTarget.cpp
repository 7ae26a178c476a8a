#include "export/PdfTarget.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/graphics/CmykConverter.h"
#include "platform/pdf/PdfDocument.h"

namespace duet {

std::filesystem::path pdfTarget(const std::string& name) {
    return Files::documents() / name;
}

std::optional<std::filesystem::path> savePdf(PdfDocument& document, const std::string& name) {
    std::filesystem::path target = pdfTarget(name);
    if (Status saved = document.save(target); !saved) {
        console().line("Could not create PDF file: " + saved.error().description);
        return std::nullopt;
    }
    return target;
}

void addPrintOutputIntent(PdfDocument& document, const Image& image) {
    auto pixels = image.bitmap();
    if (!pixels || pixels->format() != PixelFormat::CMYK8) return;
    auto converter = CmykConverter::standard();
    // The intent is built from the profile's bytes, so a converter without a profile adds nothing.
    if (!converter->usesProfile()) return;
    (void)document.setOutputIntent(converter->profileBytes(), converter->profileDescription());
}

void drawNotesCaption(PdfDocument& document, const std::string& caption, double width,
                      double height) {
    constexpr double kFontSize = 25, kBoxWidth = 150, kBoxHeight = 30;
    document.drawText(caption, Rect(width - kBoxWidth, height, kBoxWidth, kBoxHeight), kFontSize,
                      Color::black());
}

} // namespace duet
