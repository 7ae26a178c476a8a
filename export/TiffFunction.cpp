/*
 * Encodes a picture as TIFF, writes it to the temp folder and then asks the photo library to add
 * that file. The order is fixed, because the change block hands the library only a path. Each
 * failure reaches the completion as false without a file.
 */
#include "export/TiffFunction.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/Uuid.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/photos/PhotoLibrary.h"

namespace duet {

TiffFunction& TiffFunction::shared() {
    static TiffFunction instance(PhotoLibrary::shared());
    return instance;
}

namespace {

// The picture as TIFF bytes; pictures that carry no colour space of their own are sRGB.
std::optional<std::vector<uint8_t>> tiffData(const ImagePtr& image) {
    if (!image) return std::nullopt;
    auto pixels = image->uprightBitmap();
    if (!pixels || pixels->isEmpty()) return std::nullopt;
    auto encoded = encodeTIFF(*pixels);
    if (!encoded) return std::nullopt;
    return std::move(*encoded);
}

} // namespace

void TiffFunction::writeTIFF(const ImagePtr& image, Completion completion) const {
    auto data = tiffData(image);
    if (!data) return completion(false, std::nullopt);
    // A new name per call keeps overlapping exports from overwriting each other's file.
    std::filesystem::path file = Files::temp() / (makeUuid() + ".tiff");
    if (Status written = writeFileAtomically(file, *data); !written) {
        console().line("Error saving image as TIFF: " + written.error().description);
        return completion(false, std::nullopt);
    }
    // The change block fills this and the completion block reads it, perhaps after writeTIFF has
    // returned, so both share ownership.
    auto placeholder = std::make_shared<std::optional<AssetPlaceholder>>();
    library_.performChanges(
        [file, placeholder](ChangeRequest& request) {
            *placeholder = request.createAssetFromImageFile(file);
        },
        [file, placeholder, completion](bool success, std::optional<Error>) {
            // Success alone is not enough: an empty placeholder means the request gave no asset
            // for the file.
            if (success && *placeholder)
                completion(true, file);
            else
                completion(false, std::nullopt);
        });
}

} // namespace duet
