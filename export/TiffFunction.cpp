#include "export/TiffFunction.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/Uuid.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/PhotoMetadata.h"
#include "platform/photos/PhotoLibrary.h"

namespace duet {

TiffFunction& TiffFunction::shared() {
    static TiffFunction instance(PhotoLibrary::shared());
    return instance;
}

namespace {

constexpr std::string_view kFailureLine = "Error saving image as TIFF: ";

// The picture as TIFF bytes; pictures that carry no colour space of their own are sRGB.
// Nothing for a picture without pixels, which has nothing to save.
std::optional<Result<std::vector<uint8_t>>> tiffData(const ImagePtr& image) {
    if (!image) return std::nullopt;
    auto pixels = image->uprightBitmap();
    if (!pixels || pixels->isEmpty()) return std::nullopt;
    auto encoded = encodeTIFF(*pixels);
    // A turned copy of the pixels is not kept while the metadata goes into the file.
    pixels.reset();
    if (!encoded) return encoded;
    return withPhotoMetadata(std::move(*encoded), image->exif(), keepsLocation());
}

void reportFailure(const Error& error) {
    console().line(std::string(kFailureLine) + error.description);
}

} // namespace

void TiffFunction::writeTIFF(const ImagePtr& image, Completion completion) const {
    auto data = tiffData(image);
    if (!data) return completion(false, std::nullopt);
    if (!*data) {
        reportFailure(data->error());
        return completion(false, std::nullopt);
    }
    std::filesystem::path file = Files::temp() / (makeUuid() + ".tiff");
    if (Status written = writeFileAtomically(file, **data); !written) {
        reportFailure(written.error());
        return completion(false, std::nullopt);
    }
    auto placeholder = std::make_shared<std::optional<AssetPlaceholder>>();
    library_.performChanges(
        [file, placeholder](ChangeRequest& request) {
            *placeholder = request.createAssetFromImageFile(file);
        },
        [file, placeholder, completion](bool success, std::optional<Error> error) {
            // The photo library's refusal (access denied, a read-only or full Pictures
            // folder) is a failed save too, and says why.
            if (error) reportFailure(*error);
            if (success && *placeholder)
                completion(true, file);
            else
                completion(false, std::nullopt);
        });
}

} // namespace duet
