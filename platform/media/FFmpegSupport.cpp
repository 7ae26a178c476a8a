#include "platform/media/FFmpegSupport.h"

#include "platform/base/Console.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/dict.h>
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

namespace {

// FFmpeg hands a message over in pieces; they are gathered per thread up to the line's end.
thread_local std::string pendingLine;
thread_local int openings = 0;

// Never destroyed: decoders and exports on their own threads log up to the process's end.
std::mutex lastWarningMutex;
std::string& lastWarning = *new std::string;

// A decoder complains about every damaged frame alike: one warning says it.
bool isRepeat(const std::string& text) {
    std::lock_guard lock(lastWarningMutex);
    if (text == lastWarning) return true;
    lastWarning = text;
    return false;
}

void logToConsole(void* context, int level, const char* format, va_list args) {
    if (level > AV_LOG_WARNING || openings > 0) return;
    char piece[1024];
    std::vsnprintf(piece, sizeof piece, format, args);
    pendingLine += piece;
    if (pendingLine.empty() || pendingLine.back() != '\n') return;
    std::string text = pendingLine.substr(0, pendingLine.find_last_not_of("\r\n") + 1);
    pendingLine.clear();
    if (text.empty() || isRepeat(text)) return;
    // The component's name rather than FFmpeg's "[name @ address]" prefix.
    auto* avClass = context ? *static_cast<AVClass**>(context) : nullptr;
    std::string from = avClass && avClass->item_name ? avClass->item_name(context) : "FFmpeg";
    console().warning(from + ": " + text);
}

} // namespace

QuietWhileOpening::QuietWhileOpening() {
    routeLogs();
    ++openings;
}

QuietWhileOpening::~QuietWhileOpening() {
    --openings;
}

void routeLogs() {
    // Raw log lines would mix with our console lines; errors reach the caller as Error
    // values, and warnings go through the console like every other warning.
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(logToConsole);
    });
}

Result<InputPtr> openInput(const std::string& path) {
    QuietWhileOpening quiet;
    // Movies are MPEG-4 or QuickTime and sounds MP3, read from files. Left to guess, FFmpeg
    // also takes playlists and concat lists, whose contents would make it open other files
    // or network addresses that the file names: the file, not the user, would choose what
    // is read.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "mov,mp3", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    InputPtr input(raw);
    if (rc >= 0) rc = avformat_find_stream_info(input.get(), nullptr);
    if (rc < 0) return error(kMediaCannotOpen, "cannot open " + path, rc);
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
    // FFmpeg's own choice counts the cores this process may use (a taskset, a container's
    // share), as the ffmpeg tool's decoders do; one thread per core of the machine would
    // put that many frames in flight, each with buffers of its own, on two cores.
    context->thread_count = 0;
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
