#pragma once

#include "platform/base/Error.h"
#include "platform/base/MediaTime.h"
#include "platform/media/AssetTrack.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace duet {

class Asset;
using AssetPtr = std::shared_ptr<const Asset>;

// A movie or sound file, opened once to learn its duration and tracks. Decoding happens
// later, in the readers the exporter and the frame generator make from the path.
class Asset {
public:
    // Errors (domain "Media"): kMediaCannotOpen for a missing, empty, truncated or foreign
    // file, or one without any audio or video stream.
    static Result<AssetPtr> open(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }
    // The end of the longest track, exactly as the container states it.
    MediaTime duration() const { return duration_; }
    const std::vector<AssetTrack>& tracks() const { return tracks_; }
    // The tracks of one type in file order.
    std::vector<AssetTrack> tracksWithMediaType(MediaType type) const;
    std::optional<AssetTrack> firstTrack(MediaType type) const;
    std::optional<AssetTrack> track(int trackID) const;

    Asset(std::filesystem::path path, MediaTime duration, std::vector<AssetTrack> tracks);

private:
    std::filesystem::path path_;
    MediaTime duration_;
    std::vector<AssetTrack> tracks_;
};

} // namespace duet
