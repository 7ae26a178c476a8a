#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/PictureFiles.h"
#include "cli/VideoJob.h"
#include "platform/base/Bundle.h"
#include "platform/base/MainQueue.h"
#include "platform/media/StillVideoGenerator.h"

#include <atomic>

namespace duet::cli {

// The MP4 sheet's photo path: the picture becomes a movie with "Blank Audio", which the
// converter then re-encodes at the chosen quality.
void writeStillMovie(const ImagePtr& picture, ExportPreset preset,
                     const std::filesystem::path& output) {
    VideoJob::checkOutputFolder(output);
    auto blank = Bundle::main().pathForResource("Blank Audio", "mp3");
    if (!blank) throw Failure("the resource Blank Audio.mp3 is missing");

    std::atomic<double> progress = 0;
    bool done = false; // set on the main queue, which this thread runs
    std::optional<Result<std::filesystem::path>> movie;
    StillVideoGenerator::shared().generate(
        {picture}, {*blank}, 0, [&](double p) { progress = p; },
        [&](Result<std::filesystem::path> result) {
            mainQueue().async([&, result] {
                movie = result;
                done = true;
            });
        });
    VideoJob::wait([&] { return done; }, [&] { return progress.load(); });
    if (!*movie) throw Failure(movie->error().description);
    convertAndDeliver(movie->value(), preset, output);
}

int runVideoStill(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("video still"));
    args.expectPositionals(1, "a picture IMAGE");
    ExportPreset preset = qualityPreset(args);
    std::filesystem::path output = args.required("output");
    writeStillMovie(loadPicture(args.positionals()[0]), preset, output);
    return 0;
}

} // namespace duet::cli
