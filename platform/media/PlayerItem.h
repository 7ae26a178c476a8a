#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/VideoComposition.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace duet {

// Given a frame as it will be shown and its time, the frame to show instead (nothing keeps
// the frame). Runs on the player's render thread, so it must only read shared state.
using PlayerFrameHook = std::function<ImagePtr(ImagePtr frame, const MediaTime& time)>;

// What a player plays: a movie file or a composition, shown through a video composition
// (stacked clips, fades, a filter) exactly as an export of it would show. An item whose
// file cannot be opened exists all the same, in the failed state with the error, so a
// screen can hand it to a player without checking first.
class PlayerItem {
public:
    static std::shared_ptr<PlayerItem> make(const std::filesystem::path& path);
    // A null asset makes a failed item.
    static std::shared_ptr<PlayerItem> make(AssetPtr asset,
                                            std::optional<VideoComposition> vc = std::nullopt);
    static std::shared_ptr<PlayerItem> make(Composition composition,
                                            std::optional<VideoComposition> vc = std::nullopt);

    // Why the item cannot play, if it cannot.
    const std::optional<Error>& error() const { return error_; }
    bool isFailed() const { return error_.has_value(); }

    const Composition& composition() const { return composition_; }
    // The given video composition, or the first video track upright when none was given.
    const VideoComposition& videoComposition() const { return videoComposition_; }
    MediaTime duration() const { return composition_.duration(); }
    // The size of the pictures the player hands out, in pixels.
    Size presentationSize() const { return videoComposition_.renderSize; }
    bool hasVideo() const { return !videoComposition_.instructions.empty(); }
    bool hasAudio() const;

    // Frames rendered from the next start or seek on use the new hook.
    void setFrameHook(PlayerFrameHook hook) { frameHook_ = std::move(hook); }
    const PlayerFrameHook& frameHook() const { return frameHook_; }

    PlayerItem(Composition composition, std::optional<VideoComposition> vc,
               std::optional<Error> error);

private:
    Composition composition_;
    VideoComposition videoComposition_;
    std::optional<Error> error_;
    PlayerFrameHook frameHook_;
};

using PlayerItemPtr = std::shared_ptr<PlayerItem>;

} // namespace duet
