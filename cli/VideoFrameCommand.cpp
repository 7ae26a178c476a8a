#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/PictureFiles.h"
#include "cli/VideoJob.h"
#include "platform/media/ImageGenerator.h"

namespace duet::cli {

// The exact frame showing at a time, upright, as thumbnailFromVideo takes it; the default
// time is the 1/30 s the export sheets use.
int runVideoFrame(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("video frame"));
    args.expectPositionals(1, "a movie IN");
    double seconds = args.number("time", 1.0 / 30, 0, 1e9);
    std::filesystem::path output = args.required("output");
    double quality = qualityOption(args);
    ImageGenerator generator(VideoJob::openMovie(args.positionals()[0]));
    generator.appliesPreferredTrackTransform = true;
    generator.requestedTimeToleranceBefore = generator.requestedTimeToleranceAfter =
        MediaTime::zero();
    MediaTime time = args.has("time") ? MediaTime::fromSeconds(seconds, 600000) : MediaTime(1, 30);
    auto frame = generator.copyImage(time);
    if (!frame) throw Failure(frame.error().description);
    savePicture(*frame, output, quality);
    return 0;
}

} // namespace duet::cli
