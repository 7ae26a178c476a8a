/*
 * Builds a player item from a path, an asset or a composition and decides at construction whether
 * it can play. Each overload of make() passes its result on to the next, while a file that fails
 * to open or a null asset goes straight to the constructor with an empty composition and its
 * error.
 */
#include "platform/media/PlayerItem.h"

#include "platform/media/MediaError.h"

namespace duet {
namespace {

// The reasons a composition cannot be shown, checked once so the player never meets them.
std::optional<Error> unplayable(const Composition& composition, const VideoComposition& vc) {
    if (!(composition.duration() > MediaTime::zero()))
        return mediaError(kMediaEmptyComposition, "there is nothing to play");
    // Has to come before the size checks, since showingFirstTrack() sets no render size when it
    // finds no video.
    if (vc.instructions.empty()) return std::nullopt; // sound only
    if (vc.renderSize.isEmpty() || vc.renderSize.width > 16384 || vc.renderSize.height > 16384)
        return mediaError(kMediaInvalidArgument, "the render size is invalid");
    if (!vc.frameDuration.isNumeric() || vc.frameDuration.value() <= 0)
        return mediaError(kMediaInvalidArgument, "the frame duration is invalid");
    return std::nullopt;
}

} // namespace

// The composition is moved in first because the default video composition and the check both read
// the stored members. An error passed in wins, so a file that failed to open reports that reason
// and not its empty composition.
PlayerItem::PlayerItem(Composition composition, std::optional<VideoComposition> vc,
                       std::optional<Error> error)
    : composition_(std::move(composition)),
      videoComposition_(vc ? std::move(*vc) : VideoComposition::showingFirstTrack(composition_)),
      error_(error ? std::move(error) : unplayable(composition_, videoComposition_)) {}

std::shared_ptr<PlayerItem> PlayerItem::make(const std::filesystem::path& path) {
    auto asset = Asset::open(path);
    if (!asset) return std::make_shared<PlayerItem>(Composition(), std::nullopt, asset.error());
    return make(*asset);
}

std::shared_ptr<PlayerItem> PlayerItem::make(AssetPtr asset, std::optional<VideoComposition> vc) {
    if (!asset)
        return std::make_shared<PlayerItem>(Composition(), std::nullopt,
                                            mediaError(kMediaCannotOpen, "no movie"));
    return make(Composition::ofAsset(asset), std::move(vc));
}

std::shared_ptr<PlayerItem> PlayerItem::make(Composition composition,
                                             std::optional<VideoComposition> vc) {
    return std::make_shared<PlayerItem>(std::move(composition), std::move(vc), std::nullopt);
}

bool PlayerItem::hasAudio() const {
    // A track without segments does not count as sound.
    for (const CompositionTrack* track : composition_.tracksWithMediaType(MediaType::Audio))
        if (!track->segments.empty()) return true;
    return false;
}

} // namespace duet
