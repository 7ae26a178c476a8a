#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/VideoJob.h"

#include <cstdio>

namespace duet::cli {
namespace {

std::string describeTransform(const AffineTransform& t) {
    // A %g number takes at most 13 characters, so six with brackets and spaces need 85 of the 160.
    char text[160];
    std::snprintf(text, sizeof text, "[%g %g %g %g %g %g]", t.a, t.b, t.c, t.d, t.tx, t.ty);
    return text;
}

} // namespace

// What the composer reads of a movie: duration, natural size, preferred transform, tracks.
int runVideoInfo(const std::vector<std::string>& words) {
    Arguments args(words, std::set<std::string>{});
    args.expectPositionals(1, "a movie IN");
    auto asset = Asset::open(args.positionals()[0]);
    if (!asset) throw Failure(asset.error().description);
    const Asset& movie = **asset;
    std::printf("duration: %.6f s (%s)\n", movie.duration().seconds(),
                movie.duration().toString().c_str());
    if (auto video = movie.firstTrack(MediaType::Video)) {
        std::printf("size: %g x %g\n", video->naturalSize.width, video->naturalSize.height);
        std::printf("preferred transform: %s\n",
                    describeTransform(video->preferredTransform).c_str());
    }
    for (const auto& track : movie.tracks()) {
        bool video = track.mediaType == MediaType::Video;
        std::printf("track %d: %s, %.6f s", track.trackID, video ? "video" : "audio",
                    track.timeRange.duration.seconds());
        if (video)
            std::printf(", %g x %g, %g fps", track.naturalSize.width, track.naturalSize.height,
                        track.nominalFrameRate);
        std::printf("\n");
    }
    return 0;
}

} // namespace duet::cli
