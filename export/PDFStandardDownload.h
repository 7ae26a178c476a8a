#pragma once

#include "export/SaveModelDetails.h"

#include <optional>

namespace duet {

// The standard PDF sheet's download: "NotesPDF.pdf" with the notes page when notesChoose,
// else "UntitledPdf.pdf" with the picture alone. The record carries the working picture.
std::optional<SaveModelDetails> pdfStandardDownload(const ImagePtr& working, bool notesChoose);

} // namespace duet
