#include "platform/media/FFmpegSupport.h"

#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

namespace duet::ffmpeg {

std::string describe(int averror) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return text;
}

Error error(MediaErrorCode code, const std::string& what, int averror) {
    return mediaError(code, what + ": " + describe(averror));
}

void quietLogs() {
    // The library's own chatter would mix with our console lines; errors reach the caller
    // as Error values instead.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

Result<InputPtr> openInput(const std::string& path) {
    quietLogs();
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc < 0) return error(kMediaCannotOpen, "cannot open " + path, rc);
    InputPtr input(raw);
    rc = avformat_find_stream_info(input.get(), nullptr);
    if (rc < 0) return error(kMediaCannotOpen, "cannot read " + path, rc);
    return input;
}

Result<CodecPtr> openDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return mediaError(kMediaDecodeFailed, "no decoder for the stream's codec");
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context) return mediaError(kMediaDecodeFailed, "out of memory");
    int rc = avcodec_parameters_to_context(context.get(), stream->codecpar);
    if (rc < 0) return error(kMediaDecodeFailed, "bad stream parameters", rc);
    context->pkt_timebase = stream->time_base;
    context->thread_count = int(std::max(1u, std::thread::hardware_concurrency()));
    rc = avcodec_open2(context.get(), codec, nullptr);
    if (rc < 0) return error(kMediaDecodeFailed, "cannot open the decoder", rc);
    return context;
}

Result<DecodingTrack> openTrack(const std::string& path, int trackID, AVMediaType type,
                                MediaErrorCode missingCode) {
    auto input = openInput(path);
    if (!input) return input.error();
    if (trackID < 0 || unsigned(trackID) >= (*input)->nb_streams ||
        (*input)->streams[trackID]->codecpar->codec_type != type)
        return mediaError(missingCode, std::string("no ") + av_get_media_type_string(type) +
                                           " track " + std::to_string(trackID) + " in " + path);
    DecodingTrack track;
    track.stream = (*input)->streams[trackID];
    for (unsigned i = 0; i < (*input)->nb_streams; ++i)
        if (int(i) != trackID) (*input)->streams[i]->discard = AVDISCARD_ALL;
    auto decoder = openDecoder(track.stream);
    if (!decoder) return decoder.error();
    track.input = std::move(input.value());
    track.decoder = std::move(decoder.value());
    return track;
}

} // namespace duet::ffmpeg
