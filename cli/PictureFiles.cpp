/*
 * Reads and writes picture files for the commands, and parses the quality and device options.
 * Codec errors leave here as Failure, worded by failureAt, while bad option values and unknown
 * extensions are UsageErrors.
 */
#include "cli/PictureFiles.h"

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "platform/graphics/ImageCodec.h"

namespace duet::cli {

namespace {

// The error's description with the path in front, unless it names the path already (file
// errors do), so that no message says the same thing twice.
Failure failureAt(const std::string& what, const std::filesystem::path& path, const Error& error) {
    // An error already containing "a/b.jpg" passes unchanged; a bare "bad data" becomes "cannot
    // read a/b.jpg: bad data".
    if (error.description.find(path.string()) != std::string::npos)
        return Failure(error.description);
    return Failure(what + " " + path.string() + ": " + error.description);
}

} // namespace

ImagePtr loadPicture(const std::filesystem::path& path) {
    auto image = Image::fromFile(path);
    if (!image) throw failureAt("cannot read", path, image.error());
    return image.value();
}

Bitmap loadPixels(const std::filesystem::path& path) {
    auto decoded = decodeImageFile(path);
    if (!decoded) throw failureAt("cannot read", path, decoded.error());
    // Pixels already upright are moved out of the local result, sparing a copy; other orientations
    // need a new bitmap.
    if (decoded->orientation == ImageOrientation::Up) return std::move(decoded->bitmap);
    return applyOrientation(decoded->bitmap, decoded->orientation);
}

void savePicture(const Bitmap& pixels, const std::filesystem::path& path, double quality) {
    // The type is settled before writing, so an unknown extension creates no file.
    auto type = imageTypeForPath(path);
    if (!type)
        throw UsageError("unknown output format " + path.string() + " (use .png, .jpg or .tif)");
    if (auto status = writeImageFile(pixels, path, *type, quality); !status)
        throw failureAt("cannot write", path, status.error());
}

// Flattens the image to upright pixels and leaves the rest to the bitmap overload, so missing
// pixels are reported ahead of a bad extension.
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
