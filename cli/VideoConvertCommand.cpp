#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/VideoJob.h"
#include "video/MP4Function.h"

#include <atomic>

namespace duet::cli {

ExportPreset qualityPreset(const Arguments& args) {
    std::string quality = args.value("quality").value_or("high");
    if (quality == "high") return ExportPreset::HighestQuality;
    if (quality == "medium") return ExportPreset::MediumQuality;
    if (quality == "low") return ExportPreset::LowQuality;
    throw UsageError("--quality is low, medium or high, not " + quality);
}

// Runs the converter on a movie and copies Documents/Convert/Convert.mp4 to the output.
void convertAndDeliver(const std::filesystem::path& movie, ExportPreset preset,
                       const std::filesystem::path& output) {
    std::atomic<bool> done = false;
    std::optional<Result<std::filesystem::path>> result;
    MP4Function::shared().convertToMP4(movie, preset, [&](auto outcome) {
        result = outcome;
        VideoJob::finish(done);
    });
    // The converter reports no progress, so no bar is drawn.
    VideoJob::wait([&] { return done.load(); }, [] { return -1.0; });
    if (!*result) throw Failure("Error converting video: " + result->error().description);
    VideoJob::deliver(result->value(), output);
}

// Re-encodes a movie at one of the MP4 sheet's three qualities.
int runVideoConvert(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("video convert"));
    args.expectPositionals(1, "a movie IN");
    ExportPreset preset = qualityPreset(args);
    std::filesystem::path output = args.required("output");
    VideoJob::checkOutputFolder(output);
    VideoJob::openMovie(args.positionals()[0]);
    convertAndDeliver(args.positionals()[0], preset, output);
    return 0;
}

} // namespace duet::cli
