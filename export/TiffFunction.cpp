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

// The picture as TIFF bytes, with the photo's date, camera and lens written as the file is
// encoded; pictures that carry no colour space of their own are sRGB. Nothing for a picture
// without pixels, which has nothing to save.
std::optional<Result<std::vector<uint8_t>>> tiffData(const ImagePtr& image) {
    if (!image) return std::nullopt;
    auto pixels = image->uprightBitmap();
    if (!pixels || pixels->isEmpty()) return std::nullopt;
    return encodeTIFF(*pixels, keptExifBlock(image->exif(), keepsLocation()));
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
    Status written = writeFileAtomically(file, **data);
    // The library reads the file back on its own queue, perhaps at once: the bytes are let go
    // first rather than held beside its copy.
    data.reset();
    if (!written) {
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
