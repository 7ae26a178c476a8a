#pragma once

#include "platform/graphics/DeviceProfile.h"
#include "platform/graphics/Image.h"

#include <filesystem>

namespace duet::cli {

// Decodes a picture file or throws Failure with the decoder's reason.
ImagePtr loadPicture(const std::filesystem::path& path);
// The same, turned upright, as pixels of one's own.
Bitmap loadPixels(const std::filesystem::path& path);
// The encoder follows the extension (png, jpg/jpeg, tif/tiff); quality is for JPEG.
// Throws UsageError for an unknown extension and Failure when the file cannot be written.
void savePicture(const Image& image, const std::filesystem::path& path, double quality);
void savePicture(const Bitmap& pixels, const std::filesystem::path& path, double quality);
// The JPEG quality of pictures the tool writes when none is asked for.
inline constexpr double kDefaultQuality = 0.92;
// The output quality option: --quality Q, 0 to 1, default kDefaultQuality.
double qualityOption(const class Arguments& args);
// The --device option: phone (the default) or tablet.
DeviceProfile deviceOption(const class Arguments& args);

} // namespace duet::cli
