#pragma once

#include "export/SaveModelDetails.h"

#include <optional>

namespace duet {

// The SVG sheet's download: the working picture (kept transparent, or flattened onto white at
// displayScale) embedded in "UntitledSVG.svg". The record carries the picture embedded.
std::optional<SaveModelDetails> svgDownload(const ImagePtr& working, bool trasparentChoose,
                                            double displayScale);

} // namespace duet
