#pragma once

#include "export/SaveModelDetails.h"

#include <optional>

namespace duet {

// The print PDF sheet's download: the working picture converted to RGB (rgbselect) or CMYK,
// then one of the four print files by the crop-marks and notes choices. The record carries
// the converted picture.
std::optional<SaveModelDetails> pdfPrintDownload(const ImagePtr& working, bool rgbselect,
                                                 bool cropSelect, bool notesChoose);

} // namespace duet
