#include "export/PDFPrintDownload.h"

#include "export/PDFPrintFunction.h"
#include "export/PDFStandardFunction.h"

namespace duet {

namespace {

constexpr double kCropMargin = 20;
constexpr const char* kCaption = "Page 1 of 1";

} // namespace

std::optional<SaveModelDetails> pdfPrintDownload(const ImagePtr& working, bool rgbselect,
                                                 bool cropSelect, bool notesChoose) {
    if (!working) return std::nullopt;
    const auto& writer = PDFPrintFunction::shared();
    ImagePtr C = rgbselect ? writer.convertToRGB(*working) : writer.convertToCMYK(*working);
    if (!C) return std::nullopt;
    std::optional<std::filesystem::path> file;
    // Both choices together are tested first, or the crop-marks branch would take them and drop
    // the caption.
    if (cropSelect && notesChoose)
        file = writer.createCropAndNotesPDF(*C, kCaption, kCropMargin);
    else if (cropSelect)
        file = writer.createCropMarksPDF(*C, kCropMargin);
    else if (notesChoose)
        file = writer.createPrintNotesPDF(*C, kCaption);
    else
        file = PDFStandardFunction::shared().createPDF(*C);
    // A writer that saved no file leaves no record either.
    if (!file) return std::nullopt;
    return SaveModelDetails{C, file, SavingtypeMethod::PDFPrint};
}

} // namespace duet
