/*
 * Turns the TIFF writer's success flag and path into a share record or an empty result.
 */
#include "export/TIFFDownload.h"

#include "export/TiffFunction.h"

namespace duet {

void tiffDownload(const ImagePtr& working,
                  std::function<void(std::optional<SaveModelDetails>)> completion,
                  const TiffFunction& writer) {
    // The callback keeps its own copies, since it can run after this function returns.
    writer.writeTIFF(
        working, [working, completion](bool success, std::optional<std::filesystem::path> file) {
            if (!success || !file) return completion(std::nullopt);
            completion(SaveModelDetails{working, file, SavingtypeMethod::TIFF});
        });
}

} // namespace duet
