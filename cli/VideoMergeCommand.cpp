#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/VideoJob.h"
#include "video/MergeVideos.h"

namespace duet::cli {

// The clips one after another, each fading out over its last second unless --no-fade;
// written to mergedVideo.mp4 in the temporary folder as the app does and copied out.
int runVideoMerge(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("video merge"));
    if (args.positionals().size() < 2) throw UsageError("merge needs at least two movies");
    std::filesystem::path output = args.required("output");
    VideoJob::checkOutputFolder(output);
    std::vector<AssetPtr> clips;
    for (const auto& path : args.positionals())
        clips.push_back(VideoJob::openMovie(path));

    MergeVideos composer;
    bool done = false; // set on the main queue, which this thread runs
    std::optional<std::filesystem::path> location;
    std::optional<Error> error;
    composer.mergeVideos(clips, !args.has("no-fade"), [&](auto where, auto failure) {
        location = where, error = failure;
        done = true;
    });
    VideoJob::wait([&] { return done; }, [&] { return composer.progress(); });
    VideoJob::check(error);
    VideoJob::deliver(*location, output);
    return 0;
}

} // namespace duet::cli
