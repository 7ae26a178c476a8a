#include "platform/media/Asset.h"

#include "platform/media/DisplayMatrix.h"
#include "platform/media/FFmpegSupport.h"

#include <system_error>

namespace duet {
namespace {

MediaTime streamTime(int64_t value, AVRational timeBase) {
    // Time bases are 1/n in every container we meet; others are rescaled to microseconds.
    if (timeBase.num == 1 && timeBase.den > 0) return MediaTime(value, timeBase.den);
    // With a time base of 1001/30000, a value of 30 is 1.001 s and comes out as 1001000
    // microseconds.
    return MediaTime(av_rescale_q(value, timeBase, AVRational{1, 1000000}), 1000000);
}

MediaTimeRange streamRange(const AVFormatContext& input, const AVStream& stream) {
    int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        return {streamTime(start, stream.time_base), streamTime(stream.duration, stream.time_base)};
    // The container's duration counts in AV_TIME_BASE units, not in the stream's time base. With
    // neither duration known, the range is empty at the stream's start.
    int64_t whole = input.duration == AV_NOPTS_VALUE ? 0 : input.duration;
    return {streamTime(start, stream.time_base), MediaTime(whole, AV_TIME_BASE)};
}

std::optional<AssetTrack> describeStream(const AVFormatContext& input, const AVStream& stream) {
    AssetTrack track;
    track.trackID = stream.index;
    track.timeRange = streamRange(input, stream);
    const AVCodecParameters& par = *stream.codecpar;
    if (par.codec_type == AVMEDIA_TYPE_AUDIO) {
        track.mediaType = MediaType::Audio;
        return track;
    }
    if (par.codec_type != AVMEDIA_TYPE_VIDEO || (stream.disposition & AV_DISPOSITION_ATTACHED_PIC))
        return std::nullopt;
    if (par.width <= 0 || par.height <= 0) return std::nullopt;
    track.mediaType = MediaType::Video;
    track.naturalSize = {double(par.width), double(par.height)};
    track.preferredTransform = preferredTransformOf(stream, input.url ? input.url : "a movie");
    AVRational rate = stream.avg_frame_rate.num ? stream.avg_frame_rate : stream.r_frame_rate;
    if (rate.num > 0 && rate.den > 0) track.nominalFrameRate = av_q2d(rate);
    return track;
}

// Containers with a sample index (MPEG-4, QuickTime) say where every sample lies; one that
// lies past the end of the file means the file was cut short.
bool isTruncated(AVFormatContext& input) {
    // Without a known size nothing can be judged, so the file passes as whole.
    int64_t size = input.pb ? avio_size(input.pb) : -1;
    if (size <= 0) return false;
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        AVStream* stream = input.streams[i];
        int count = avformat_index_get_entries_count(stream);
        if (count <= 0) continue;
        // A last sample at byte 9000 with 500 bytes needs 9500, so a file of 9400 bytes counts as
        // cut short.
        const AVIndexEntry* last = avformat_index_get_entry(stream, count - 1);
        if (last && last->pos + last->size > size) return true;
    }
    return false;
}

} // namespace

Asset::Asset(std::filesystem::path path, MediaTime duration, std::vector<AssetTrack> tracks)
    : path_(std::move(path)), duration_(duration), tracks_(std::move(tracks)) {}

Result<AssetPtr> Asset::open(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return mediaError(kMediaCannotOpen, "no movie file at " + path.string());
    // On failure file_size sets ec and returns a huge value rather than zero, so both are tested.
    if (std::filesystem::file_size(path, ec) == 0 || ec)
        return mediaError(kMediaCannotOpen, "the file is empty: " + path.string());
    auto input = ffmpeg::openInput(path.string());
    if (!input) return input.error();
    if (isTruncated(**input))
        return mediaError(kMediaCannotOpen, "the file is cut short: " + path.string());

    std::vector<AssetTrack> tracks;
    MediaTime duration = MediaTime::zero();
    for (unsigned i = 0; i < (*input)->nb_streams; ++i) {
        auto track = describeStream(**input, *(*input)->streams[i]);
        if (!track) continue;
        // The end counts, not the length: a track starting at 2 s and lasting 5 s makes the
        // duration 7 s.
        if (track->timeRange.end() > duration) duration = track->timeRange.end();
        tracks.push_back(*track);
    }
    if (tracks.empty())
        return mediaError(kMediaCannotOpen, "no audio or video in " + path.string());
    return AssetPtr(std::make_shared<Asset>(path, duration, std::move(tracks)));
}

std::vector<AssetTrack> Asset::tracksWithMediaType(MediaType type) const {
    std::vector<AssetTrack> matching;
    for (const auto& t : tracks_)
        if (t.mediaType == type) matching.push_back(t);
    return matching;
}

std::optional<AssetTrack> Asset::firstTrack(MediaType type) const {
    for (const auto& t : tracks_)
        if (t.mediaType == type) return t;
    return std::nullopt;
}

// Skipped streams leave gaps in the IDs, so an ID is not an index into tracks_ and has to be
// searched for.
std::optional<AssetTrack> Asset::track(int trackID) const {
    for (const auto& t : tracks_)
        if (t.trackID == trackID) return t;
    return std::nullopt;
}

} // namespace duet
