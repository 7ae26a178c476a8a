#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/VideoJob.h"
#include "video/MergeVideos.h"

#include <atomic>
#include <mutex>

namespace duet::cli {

// Both clips at once, each at half opacity, written to Documents/BlendFx1.mp4 as the app
// does and copied to the output.
int runVideoBlend(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("video blend"));
    args.expectPositionals(2, "two movies A and B");
    std::filesystem::path output = args.required("output");
    VideoJob::checkOutputFolder(output);
    for (const auto& path : args.positionals())
        VideoJob::openMovie(path);

    MergeVideos composer;
    std::atomic<bool> done = false;
    std::optional<std::filesystem::path> location;
    std::optional<Error> error;
    composer.blendVideos(args.positionals()[0], args.positionals()[1],
                         [&](auto where, auto failure) {
                             location = where, error = failure;
                             VideoJob::finish(done);
                         });
    VideoJob::wait([&] { return done.load(); }, [&] { return composer.progress(); });
    VideoJob::check(error);
    VideoJob::deliver(*location, output);
    return 0;
}

} // namespace duet::cli
