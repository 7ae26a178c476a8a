#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/LookNames.h"
#include "cli/VideoJob.h"
#include "video/LUTFilters.h"

#include <atomic>

namespace duet::cli {

// The editor's look export into Documents/EffectVideo/EffectVideo.m4v, copied to the output.
int runVideoLook(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("video look"));
    args.expectPositionals(1, "a movie IN");
    std::string look = lookPictureName(args.required("look"));
    std::filesystem::path output = args.required("output");
    VideoJob::checkOutputFolder(output);
    VideoJob::openMovie(args.positionals()[0]);

    LUTFilters filters;
    std::atomic<bool> done = false;
    std::optional<std::filesystem::path> location;
    std::optional<std::string> failure;
    filters.applyFilterToVideo(
        look, args.positionals()[0], "LUT",
        [&](const std::filesystem::path& where) {
            location = where;
            VideoJob::finish(done);
        },
        [&](const std::optional<std::string>& message) {
            failure = message.value_or("the look export failed");
            VideoJob::finish(done);
        });
    VideoJob::wait([&] { return done.load(); }, [&] { return filters.progress(); });
    if (failure) throw Failure(*failure);
    VideoJob::deliver(*location, output);
    return 0;
}

} // namespace duet::cli
