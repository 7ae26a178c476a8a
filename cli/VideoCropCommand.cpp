#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/VideoJob.h"
#include "video/VideoCropExport.h"

#include <sstream>

namespace duet::cli {

namespace {

// "X,Y,W,H" in the upright frame's pixels.
Rect parseRect(const std::string& text) {
    std::vector<double> v;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        v.push_back(parseNumber(part, "--rect"));
    // 10,20,300 gives three parts and throws; 10,20,300,400 gives x 10, y 20, width 300, height
    // 400.
    if (v.size() != 4) throw UsageError("--rect must be written X,Y,W,H: " + text);
    if (v[2] <= 0 || v[3] <= 0) throw UsageError("--rect needs a positive width and height");
    return {v[0], v[1], v[2], v[3]};
}

} // namespace

// The crop screens' export into the temporary folder's CropedVideo.mp4, copied to the output.
int runVideoCrop(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("video crop"));
    args.expectPositionals(1, "a movie IN");
    Rect region = parseRect(args.required("rect"));
    std::filesystem::path output = args.required("output");
    VideoJob::checkOutputFolder(output);
    AssetPtr clip = VideoJob::openMovie(args.positionals()[0]);

    const std::filesystem::path movie = cropOutputLocation();
    const Status cleared = clearCropOutput();
    bool done = false;
    std::optional<Error> error;
    exportCroppedVideo(
        0, movie,
        [&](std::optional<Error> failure, bool) {
            error = failure;
            done = true;
        },
        region, clip);
    VideoJob::wait([&] { return done; }, [] { return -1.0; });
    if (error) error->description = cropFailureReason(error, cleared);
    VideoJob::check(error);
    VideoJob::deliver(movie, output);
    return 0;
}

} // namespace duet::cli
