#include "cli/PictureFiles.h"

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "platform/graphics/ImageCodec.h"

namespace duet::cli {

ImagePtr loadPicture(const std::filesystem::path& path) {
    auto image = Image::fromFile(path);
    if (!image) throw Failure("cannot read " + path.string() + ": " + image.error().description);
    return image.value();
}

void savePicture(const Image& image, const std::filesystem::path& path, double quality) {
    auto type = imageTypeForPath(path);
    if (!type)
        throw UsageError("unknown output format " + path.string() + " (use .png, .jpg or .tif)");
    auto pixels = image.uprightBitmap();
    if (!pixels) throw Failure("nothing to write to " + path.string());
    if (auto status = writeImageFile(*pixels, path, *type, quality); !status)
        throw Failure("cannot write " + path.string() + ": " + status.error().description);
}

double qualityOption(const Arguments& args) {
    return args.number("quality", 0.92, 0.0, 1.0);
}

} // namespace duet::cli
