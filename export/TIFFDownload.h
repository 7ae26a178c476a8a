#pragma once

#include "export/SaveModelDetails.h"
#include "export/TiffFunction.h"

#include <functional>
#include <optional>

namespace duet {

// The TIFF sheet's download: the working picture written as a TIFF in the temp folder and
// added to the photo library. The completion runs on the library's queue with the record, or
// with nothing when encoding, writing or the library change failed.
void tiffDownload(const ImagePtr& working,
                  std::function<void(std::optional<SaveModelDetails>)> completion,
                  const TiffFunction& writer = TiffFunction::shared());

} // namespace duet
