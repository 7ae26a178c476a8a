// The FFmpeg functions the program calls, each forwarding to the library opened on first use
// (see SharedLibrary). The program is linked against these instead of the libraries, so the
// codec libraries and the hundred-odd libraries they bring are loaded only when a movie is
// first read or written. The prototypes are checked against FFmpeg's own headers: a
// definition that differs from its declaration does not compile.

#include "platform/base/EntryPoint.h"

#include <cstdarg>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Some of the functions forwarded are marked deprecated in newer headers; they are still
// what the program calls.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// The name is built at compile time from adjacent string literals. The # operator turns lib into
// text exactly as typed, while the major goes through AV_STRINGIFY, whose extra macro level lets a
// name such as LIBAVUTIL_VERSION_MAJOR expand to its number first. Applying # to major directly
// would put the macro's own spelling into the name, and no such file exists. Were the avutil major
// 7, the pieces "lib", "avutil", ".so." and "7" would join to "libavutil.so.7". The macro is
// needed only by the declarations that follow, which expand it before the #undef.
#define DUET_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)
// The majors come from the headers included above. FFmpeg raises a library's major when binary
// compatibility breaks, and callers use its structures directly, such as thread_count in
// openDecoder and nb_streams in openTrack, at offsets fixed by those headers. A name without the
// major could bring in a library whose fields lie elsewhere. The libraries are numbered
// separately, so each line takes its own library's major. The first argument is the word the entry
// points below begin with, so forwarding a function from a further library needs a declaration
// here first.
DUET_SHARED_LIBRARY(avutil, DUET_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR))
DUET_SHARED_LIBRARY(avcodec, DUET_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR))
DUET_SHARED_LIBRARY(avformat, DUET_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR))
DUET_SHARED_LIBRARY(swscale, DUET_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR))
DUET_SHARED_LIBRARY(swresample, DUET_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR))
#undef DUET_SONAME

} // namespace

extern "C" {

// libavutil
DUET_ENTRY_POINT(avutil, av_buffer_create,
                 (uint8_t * data, size_t size, void (*release)(void*, uint8_t*), void* opaque,
                  int flags),
                 (data, size, release, opaque, flags))
DUET_ENTRY_POINT(avutil, av_channel_layout_copy,
                 (AVChannelLayout * dst, const AVChannelLayout* src), (dst, src))
DUET_ENTRY_POINT(avutil, av_channel_layout_default, (AVChannelLayout * layout, int channels),
                 (layout, channels))
DUET_ENTRY_POINT(avutil, av_channel_layout_uninit, (AVChannelLayout * layout), (layout))
DUET_ENTRY_POINT(avutil, av_dict_free, (AVDictionary * *dict), (dict))
DUET_ENTRY_POINT(avutil, av_dict_get,
                 (const AVDictionary* dict, const char* key, const AVDictionaryEntry* prev,
                  int flags),
                 (dict, key, prev, flags))
DUET_ENTRY_POINT(avutil, av_dict_set,
                 (AVDictionary * *dict, const char* key, const char* value, int flags),
                 (dict, key, value, flags))
DUET_ENTRY_POINT(avutil, av_frame_alloc, (void), ())
DUET_ENTRY_POINT(avutil, av_frame_free, (AVFrame * *frame), (frame))
DUET_ENTRY_POINT(avutil, av_frame_get_buffer, (AVFrame * frame, int align), (frame, align))
DUET_ENTRY_POINT(avutil, av_frame_unref, (AVFrame * frame), (frame))
DUET_ENTRY_POINT(avutil, av_get_media_type_string, (enum AVMediaType type), (type))
DUET_ENTRY_POINT(avutil, av_log_set_callback, (void (*callback)(void*, int, const char*, va_list)),
                 (callback))
DUET_ENTRY_POINT(avutil, av_log_set_level, (int level), (level))
DUET_ENTRY_POINT(avutil, av_vlog, (void* avcl, int level, const char* fmt, va_list vl),
                 (avcl, level, fmt, vl))
DUET_ENTRY_POINT(avutil, av_opt_set, (void* obj, const char* name, const char* val, int flags),
                 (obj, name, val, flags))
DUET_ENTRY_POINT(avutil, av_opt_set_double, (void* obj, const char* name, double val, int flags),
                 (obj, name, val, flags))
DUET_ENTRY_POINT(avutil, av_parse_time, (int64_t * timeval, const char* timestr, int duration),
                 (timeval, timestr, duration))
DUET_ENTRY_POINT(avutil, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
DUET_ENTRY_POINT(avutil, av_strerror, (int errnum, char* errbuf, size_t size),
                 (errnum, errbuf, size))

// The one variadic function: FFmpeg's own av_log is av_vlog with the arguments gathered.
void av_log(void* avcl, int level, const char* fmt, ...) {
    // C++ has no way to hand a function's own ellipsis on to another call, so the pattern of a
    // parameter list with a matching argument list cannot express this one. The trailing arguments
    // are read through a va_list instead, the form av_vlog accepts. Their types are known only
    // from the format: for "%d of %s" the formatting code takes an int and then a character
    // pointer, and a caller who passes them the other way round gets undefined behaviour, not an
    // error.
    va_list arguments;
    // va_start must name the last parameter before the ellipsis. If a parameter were added after
    // fmt, this line would have to name that one instead. The arguments arrive with the default
    // promotions applied, a float as a double and a char or short as an int, so whoever reads the
    // list must ask for the promoted types, as the printf family does.
    va_start(arguments, fmt);
    // This calls the forwarder defined above, so a first call to av_log opens libavutil like any
    // other entry point. av_vlog hands the message to the callback set with av_log_set_callback,
    // so after routeLogs it reaches logToConsole with its context and level. Lower levels are more
    // serious: AV_LOG_ERROR gets past the test there, AV_LOG_INFO is dropped. The list can be
    // walked only once. Its value is indeterminate after this call, so a second use would need a
    // va_copy made beforehand.
    av_vlog(avcl, level, fmt, arguments);
    // The list must be closed in the function that started it, and av_vlog leaves that to its
    // caller. A return added between va_start and this line would leave the pair unmatched, which
    // is undefined behaviour. The arguments do not outlive the call either, so a log callback may
    // not keep the list for later; logToConsole formats its piece at once and keeps only the text.
    va_end(arguments);
}

// libavcodec
DUET_ENTRY_POINT(avcodec, av_packet_alloc, (void), ())
DUET_ENTRY_POINT(avcodec, av_packet_free, (AVPacket * *packet), (packet))
DUET_ENTRY_POINT(avcodec, av_packet_rescale_ts, (AVPacket * packet, AVRational from, AVRational to),
                 (packet, from, to))
DUET_ENTRY_POINT(avcodec, av_packet_unref, (AVPacket * packet), (packet))
DUET_ENTRY_POINT(avcodec, avcodec_alloc_context3, (const AVCodec* codec), (codec))
DUET_ENTRY_POINT(avcodec, avcodec_find_decoder, (enum AVCodecID id), (id))
DUET_ENTRY_POINT(avcodec, avcodec_find_encoder_by_name, (const char* name), (name))
DUET_ENTRY_POINT(avcodec, avcodec_flush_buffers, (AVCodecContext * context), (context))
DUET_ENTRY_POINT(avcodec, avcodec_free_context, (AVCodecContext * *context), (context))
DUET_ENTRY_POINT(avcodec, avcodec_open2,
                 (AVCodecContext * context, const AVCodec* codec, AVDictionary** options),
                 (context, codec, options))
DUET_ENTRY_POINT(avcodec, avcodec_parameters_copy,
                 (AVCodecParameters * dst, const AVCodecParameters* src), (dst, src))
DUET_ENTRY_POINT(avcodec, avcodec_parameters_from_context,
                 (AVCodecParameters * parameters, const AVCodecContext* context),
                 (parameters, context))
DUET_ENTRY_POINT(avcodec, avcodec_parameters_to_context,
                 (AVCodecContext * context, const AVCodecParameters* parameters),
                 (context, parameters))
DUET_ENTRY_POINT(avcodec, avcodec_receive_frame, (AVCodecContext * context, AVFrame* frame),
                 (context, frame))
DUET_ENTRY_POINT(avcodec, avcodec_receive_packet, (AVCodecContext * context, AVPacket* packet),
                 (context, packet))
DUET_ENTRY_POINT(avcodec, avcodec_send_frame, (AVCodecContext * context, const AVFrame* frame),
                 (context, frame))
DUET_ENTRY_POINT(avcodec, avcodec_send_packet, (AVCodecContext * context, const AVPacket* packet),
                 (context, packet))

// libavformat
DUET_ENTRY_POINT(avformat, av_find_input_format, (const char* name), (name))
DUET_ENTRY_POINT(avformat, av_interleaved_write_frame,
                 (AVFormatContext * context, AVPacket* packet), (context, packet))
DUET_ENTRY_POINT(avformat, av_read_frame, (AVFormatContext * context, AVPacket* packet),
                 (context, packet))
DUET_ENTRY_POINT(avformat, av_seek_frame,
                 (AVFormatContext * context, int stream, int64_t timestamp, int flags),
                 (context, stream, timestamp, flags))
DUET_ENTRY_POINT(avformat, av_stream_get_side_data,
                 (const AVStream* stream, enum AVPacketSideDataType type, size_t* size),
                 (stream, type, size))
DUET_ENTRY_POINT(avformat, av_stream_new_side_data,
                 (AVStream * stream, enum AVPacketSideDataType type, size_t size),
                 (stream, type, size))
DUET_ENTRY_POINT(avformat, av_write_trailer, (AVFormatContext * context), (context))
DUET_ENTRY_POINT(avformat, avformat_alloc_output_context2,
                 (AVFormatContext * *context, const AVOutputFormat* format, const char* formatName,
                  const char* fileName),
                 (context, format, formatName, fileName))
DUET_ENTRY_POINT(avformat, avformat_close_input, (AVFormatContext * *context), (context))
DUET_ENTRY_POINT(avformat, avformat_find_stream_info,
                 (AVFormatContext * context, AVDictionary** options), (context, options))
DUET_ENTRY_POINT(avformat, avformat_free_context, (AVFormatContext * context), (context))
DUET_ENTRY_POINT(avformat, avformat_index_get_entries_count, (const AVStream* stream), (stream))
DUET_ENTRY_POINT(avformat, avformat_index_get_entry, (AVStream * stream, int index),
                 (stream, index))
DUET_ENTRY_POINT(avformat, avformat_new_stream, (AVFormatContext * context, const AVCodec* codec),
                 (context, codec))
DUET_ENTRY_POINT(avformat, avformat_open_input,
                 (AVFormatContext * *context, const char* url, const AVInputFormat* format,
                  AVDictionary** options),
                 (context, url, format, options))
DUET_ENTRY_POINT(avformat, avformat_write_header,
                 (AVFormatContext * context, AVDictionary** options), (context, options))
DUET_ENTRY_POINT(avformat, avio_closep, (AVIOContext * *context), (context))
DUET_ENTRY_POINT(avformat, avio_open, (AVIOContext * *context, const char* url, int flags),
                 (context, url, flags))
DUET_ENTRY_POINT(avformat, avio_size, (AVIOContext * context), (context))

// libswscale
DUET_ENTRY_POINT(swscale, sws_freeContext, (struct SwsContext * context), (context))
DUET_ENTRY_POINT(swscale, sws_getCachedContext,
                 (struct SwsContext * context, int srcW, int srcH, enum AVPixelFormat srcFormat,
                  int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter,
                  SwsFilter* dstFilter, const double* param),
                 (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter,
                  dstFilter, param))
DUET_ENTRY_POINT(swscale, sws_getContext,
                 (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
                  enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter,
                  SwsFilter* dstFilter, const double* param),
                 (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
DUET_ENTRY_POINT(swscale, sws_scale,
                 (struct SwsContext * context, const uint8_t* const srcSlice[],
                  const int srcStride[], int srcSliceY, int srcSliceH, uint8_t* const dst[],
                  const int dstStride[]),
                 (context, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))

// libswresample
DUET_ENTRY_POINT(swresample, swr_alloc_set_opts2,
                 (struct SwrContext * *context, AVChannelLayout* outLayout,
                  enum AVSampleFormat outFormat, int outRate, AVChannelLayout* inLayout,
                  enum AVSampleFormat inFormat, int inRate, int logOffset, void* logContext),
                 (context, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset,
                  logContext))
DUET_ENTRY_POINT(swresample, swr_convert,
                 (struct SwrContext * context, uint8_t** out, int outCount, const uint8_t** in,
                  int inCount),
                 (context, out, outCount, in, inCount))
DUET_ENTRY_POINT(swresample, swr_free, (struct SwrContext * *context), (context))
DUET_ENTRY_POINT(swresample, swr_get_out_samples, (struct SwrContext * context, int inSamples),
                 (context, inSamples))
DUET_ENTRY_POINT(swresample, swr_init, (struct SwrContext * context), (context))

} // extern "C"
