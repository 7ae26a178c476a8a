/*
 * Turns the working picture into one of two standard PDFs and, once a file is saved, pairs its
 * path with the unchanged picture in a share record.
 */
#include "export/PDFStandardDownload.h"

#include "export/PDFStandardFunction.h"

namespace duet {

std::optional<SaveModelDetails> pdfStandardDownload(const ImagePtr& working, bool notesChoose) {
    if (!working) return std::nullopt;
    const auto& writer = PDFStandardFunction::shared();
    auto file =
        notesChoose ? writer.createNotesPDF(*working, "Page 1 of 1") : writer.createPDF(*working);
    if (!file) return std::nullopt;
    return SaveModelDetails{working, file, SavingtypeMethod::PDFStandard};
}

} // namespace duet
