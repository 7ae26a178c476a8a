#pragma once

#include "export/SaveModelDetails.h"

#include <optional>

namespace duet {

// The JPEG sheet's download: the working picture encoded at quality (0 to 1), decoded again
// and redrawn at newWidth x newheight points on a canvas at displayScale. Nothing when the
// picture cannot be encoded or decoded (an empty working picture).
//
// When the redraw would not change a pixel (the chosen size at the display scale is the
// picture's own pixel size), the result is the decoded picture itself, kept as the encoded
// bytes and decoded when first drawn; jpegDataOf() hands those bytes to whoever stores it.
std::optional<SaveModelDetails> jpgDownload(const Image& working, double newWidth, double newheight,
                                            double quality, double displayScale);

} // namespace duet
