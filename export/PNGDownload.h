#pragma once

#include "export/SaveModelDetails.h"

#include <filesystem>
#include <optional>
#include <string>

namespace duet {

// Writes the picture as PNG to documents/<name>.png, replacing an earlier file. On failure
// the console gets "Error saving image: " and the reason, and there is no location.
// With an Exif block, the photo's capture date goes in as the text "Creation Time".
std::optional<std::filesystem::path> writePNG(const Image& image, const std::string& name,
                                              const Image::ExifBlock& exif = nullptr);

// The PNG sheet's download: the working picture redrawn at newWidth x newheight points at
// displayScale, kept transparent or flattened onto white, written as "default.png". The
// record carries the working picture as it was loaded.
std::optional<SaveModelDetails> pngDownload(const ImagePtr& working, double newWidth,
                                            double newheight, bool trasparentBool,
                                            double displayScale);

} // namespace duet
