/*
 * Reads the size from the movie's first video track; a file that can't be opened gives nothing,
 * too.
 */
#include "app/VideoDisplaySize.h"

#include "platform/media/Asset.h"

#include <cmath>

namespace duet {

std::optional<Size> videoDisplaySize(const std::filesystem::path& movie) {
    auto asset = Asset::open(movie);
    if (!asset) return std::nullopt;
    const auto tracks = asset.value()->tracksWithMediaType(MediaType::Video);
    if (tracks.empty()) return std::nullopt;
    // A quarter turn can make 1920 x 1080 into -1080 x 1920, hence the absolute values below.
    const Size turned = tracks.front().preferredTransform.apply(tracks.front().naturalSize);
    return Size{std::abs(turned.width), std::abs(turned.height)};
}

} // namespace duet
