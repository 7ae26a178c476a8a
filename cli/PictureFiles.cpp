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

Bitmap loadPixels(const std::filesystem::path& path) {
    auto decoded = decodeImageFile(path);
    if (!decoded)
        throw Failure("cannot read " + path.string() + ": " + decoded.error().description);
    if (decoded->orientation == ImageOrientation::Up) return std::move(decoded->bitmap);
    return applyOrientation(decoded->bitmap, decoded->orientation);
}

void savePicture(const Bitmap& pixels, const std::filesystem::path& path, double quality) {
    auto type = imageTypeForPath(path);
    if (!type)
        throw UsageError("unknown output format " + path.string() + " (use .png, .jpg or .tif)");
    if (auto status = writeImageFile(pixels, path, *type, quality); !status)
        throw Failure("cannot write " + path.string() + ": " + status.error().description);
}

void savePicture(const Image& image, const std::filesystem::path& path, double quality) {
    auto pixels = image.uprightBitmap();
    if (!pixels) throw Failure("nothing to write to " + path.string());
    savePicture(*pixels, path, quality);
}

double qualityOption(const Arguments& args) {
    return args.number("quality", kDefaultQuality, 0.0, 1.0);
}

DeviceProfile deviceOption(const Arguments& args) {
    std::string name = args.value("device").value_or("phone");
    auto device = DeviceProfile::named(name);
    if (!device) throw UsageError("unknown device " + name + " (phone or tablet)");
    return *device;
}

} // namespace duet::cli
