#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace duet {

// Turns still pictures and sound files into one MPEG-4 movie: the sounds play one after
// another, the pictures share their length in order (at least one second in all), at 30
// frames per second and at the first picture's upright size (scaled down to fit 1920 x
// 1920, rounded to even). The movie goes to the temporary folder as "StillVideo.mp4",
// replaced by the next one.
class StillVideoGenerator {
public:
    using Progress = std::function<void(double)>;
    using Outcome = std::function<void(Result<std::filesystem::path>)>;

    static StillVideoGenerator& shared();

    // Works on its own thread; both callbacks run there. `mode` is kept for callers that
    // pass one and means nothing yet. Errors (domain "Media"): kMediaInvalidArgument for
    // no pictures or an empty one, kMediaCannotOpen for a sound file that cannot be read.
    void generate(std::vector<ImagePtr> images, std::vector<std::filesystem::path> audioFiles,
                  int mode, Progress progress, Outcome outcome);

    // The same work on the caller's thread, writing to `output`.
    static Status write(const std::vector<ImagePtr>& images,
                        const std::vector<std::filesystem::path>& audioFiles,
                        const std::filesystem::path& output, const Progress& progress);
};

} // namespace duet
