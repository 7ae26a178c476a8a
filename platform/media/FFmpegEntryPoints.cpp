// The FFmpeg functions the program calls, each forwarding to the library opened on first use
// (see SharedLibrary). The program is linked against these instead of the libraries, so the
// codec libraries and the hundred-odd libraries they bring are loaded only when a movie is
// first read or written. The prototypes are checked against FFmpeg's own headers: a
// definition that differs from its declaration does not compile.

#include "platform/base/SharedLibrary.h"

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

using duet::SharedLibrary;

#define DUET_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)
// Made on first use rather than with the program's statics, so a call made while other
// statics are being built (a benchmark's fixture) finds its library ready.
#define DUET_LIBRARY(lib, major)                                                                   \
    SharedLibrary& lib() {                                                                         \
        static SharedLibrary library{DUET_SONAME(lib, major)};                                     \
        return library;                                                                            \
    }
DUET_LIBRARY(avutil, LIBAVUTIL_VERSION_MAJOR)
DUET_LIBRARY(avcodec, LIBAVCODEC_VERSION_MAJOR)
DUET_LIBRARY(avformat, LIBAVFORMAT_VERSION_MAJOR)
DUET_LIBRARY(swscale, LIBSWSCALE_VERSION_MAJOR)
DUET_LIBRARY(swresample, LIBSWRESAMPLE_VERSION_MAJOR)
#undef DUET_LIBRARY
#undef DUET_SONAME

} // namespace

// Defines `name` with the parameters `params`, calling the library's function of that name
// with `args`; the address is looked up once.
#define DUET_FORWARD(library, name, params, args)                                                  \
    auto name params->decltype(name args) {                                                        \
        static auto* const real = duet::sharedFunction<decltype(name)>(library(), #name);          \
        return real args;                                                                          \
    }

extern "C" {

// libavutil
DUET_FORWARD(avutil, av_channel_layout_copy, (AVChannelLayout * dst, const AVChannelLayout* src),
             (dst, src))
DUET_FORWARD(avutil, av_channel_layout_default, (AVChannelLayout * layout, int channels),
             (layout, channels))
DUET_FORWARD(avutil, av_channel_layout_uninit, (AVChannelLayout * layout), (layout))
DUET_FORWARD(avutil, av_dict_free, (AVDictionary * *dict), (dict))
DUET_FORWARD(avutil, av_dict_get,
             (const AVDictionary* dict, const char* key, const AVDictionaryEntry* prev, int flags),
             (dict, key, prev, flags))
DUET_FORWARD(avutil, av_dict_set,
             (AVDictionary * *dict, const char* key, const char* value, int flags),
             (dict, key, value, flags))
DUET_FORWARD(avutil, av_frame_alloc, (void), ())
DUET_FORWARD(avutil, av_frame_free, (AVFrame * *frame), (frame))
DUET_FORWARD(avutil, av_frame_get_buffer, (AVFrame * frame, int align), (frame, align))
DUET_FORWARD(avutil, av_frame_unref, (AVFrame * frame), (frame))
DUET_FORWARD(avutil, av_get_media_type_string, (enum AVMediaType type), (type))
DUET_FORWARD(avutil, av_log_set_callback, (void (*callback)(void*, int, const char*, va_list)),
             (callback))
DUET_FORWARD(avutil, av_log_set_level, (int level), (level))
DUET_FORWARD(avutil, av_vlog, (void* avcl, int level, const char* fmt, va_list vl),
             (avcl, level, fmt, vl))
DUET_FORWARD(avutil, av_opt_set, (void* obj, const char* name, const char* val, int flags),
             (obj, name, val, flags))
DUET_FORWARD(avutil, av_opt_set_double, (void* obj, const char* name, double val, int flags),
             (obj, name, val, flags))
DUET_FORWARD(avutil, av_parse_time, (int64_t * timeval, const char* timestr, int duration),
             (timeval, timestr, duration))
DUET_FORWARD(avutil, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
DUET_FORWARD(avutil, av_strerror, (int errnum, char* errbuf, size_t size), (errnum, errbuf, size))

// The one variadic function: FFmpeg's own av_log is av_vlog with the arguments gathered.
void av_log(void* avcl, int level, const char* fmt, ...) {
    va_list arguments;
    va_start(arguments, fmt);
    av_vlog(avcl, level, fmt, arguments);
    va_end(arguments);
}

// libavcodec
DUET_FORWARD(avcodec, av_packet_alloc, (void), ())
DUET_FORWARD(avcodec, av_packet_free, (AVPacket * *packet), (packet))
DUET_FORWARD(avcodec, av_packet_rescale_ts, (AVPacket * packet, AVRational from, AVRational to),
             (packet, from, to))
DUET_FORWARD(avcodec, av_packet_unref, (AVPacket * packet), (packet))
DUET_FORWARD(avcodec, avcodec_alloc_context3, (const AVCodec* codec), (codec))
DUET_FORWARD(avcodec, avcodec_find_decoder, (enum AVCodecID id), (id))
DUET_FORWARD(avcodec, avcodec_find_encoder_by_name, (const char* name), (name))
DUET_FORWARD(avcodec, avcodec_flush_buffers, (AVCodecContext * context), (context))
DUET_FORWARD(avcodec, avcodec_free_context, (AVCodecContext * *context), (context))
DUET_FORWARD(avcodec, avcodec_open2,
             (AVCodecContext * context, const AVCodec* codec, AVDictionary** options),
             (context, codec, options))
DUET_FORWARD(avcodec, avcodec_parameters_copy,
             (AVCodecParameters * dst, const AVCodecParameters* src), (dst, src))
DUET_FORWARD(avcodec, avcodec_parameters_from_context,
             (AVCodecParameters * parameters, const AVCodecContext* context), (parameters, context))
DUET_FORWARD(avcodec, avcodec_parameters_to_context,
             (AVCodecContext * context, const AVCodecParameters* parameters), (context, parameters))
DUET_FORWARD(avcodec, avcodec_receive_frame, (AVCodecContext * context, AVFrame* frame),
             (context, frame))
DUET_FORWARD(avcodec, avcodec_receive_packet, (AVCodecContext * context, AVPacket* packet),
             (context, packet))
DUET_FORWARD(avcodec, avcodec_send_frame, (AVCodecContext * context, const AVFrame* frame),
             (context, frame))
DUET_FORWARD(avcodec, avcodec_send_packet, (AVCodecContext * context, const AVPacket* packet),
             (context, packet))

// libavformat
DUET_FORWARD(avformat, av_find_input_format, (const char* name), (name))
DUET_FORWARD(avformat, av_interleaved_write_frame, (AVFormatContext * context, AVPacket* packet),
             (context, packet))
DUET_FORWARD(avformat, av_read_frame, (AVFormatContext * context, AVPacket* packet),
             (context, packet))
DUET_FORWARD(avformat, av_seek_frame,
             (AVFormatContext * context, int stream, int64_t timestamp, int flags),
             (context, stream, timestamp, flags))
DUET_FORWARD(avformat, av_stream_get_side_data,
             (const AVStream* stream, enum AVPacketSideDataType type, size_t* size),
             (stream, type, size))
DUET_FORWARD(avformat, av_stream_new_side_data,
             (AVStream * stream, enum AVPacketSideDataType type, size_t size), (stream, type, size))
DUET_FORWARD(avformat, av_write_trailer, (AVFormatContext * context), (context))
DUET_FORWARD(avformat, avformat_alloc_output_context2,
             (AVFormatContext * *context, const AVOutputFormat* format, const char* formatName,
              const char* fileName),
             (context, format, formatName, fileName))
DUET_FORWARD(avformat, avformat_close_input, (AVFormatContext * *context), (context))
DUET_FORWARD(avformat, avformat_find_stream_info,
             (AVFormatContext * context, AVDictionary** options), (context, options))
DUET_FORWARD(avformat, avformat_free_context, (AVFormatContext * context), (context))
DUET_FORWARD(avformat, avformat_index_get_entries_count, (const AVStream* stream), (stream))
DUET_FORWARD(avformat, avformat_index_get_entry, (AVStream * stream, int index), (stream, index))
DUET_FORWARD(avformat, avformat_new_stream, (AVFormatContext * context, const AVCodec* codec),
             (context, codec))
DUET_FORWARD(avformat, avformat_open_input,
             (AVFormatContext * *context, const char* url, const AVInputFormat* format,
              AVDictionary** options),
             (context, url, format, options))
DUET_FORWARD(avformat, avformat_write_header, (AVFormatContext * context, AVDictionary** options),
             (context, options))
DUET_FORWARD(avformat, avio_closep, (AVIOContext * *context), (context))
DUET_FORWARD(avformat, avio_open, (AVIOContext * *context, const char* url, int flags),
             (context, url, flags))
DUET_FORWARD(avformat, avio_size, (AVIOContext * context), (context))

// libswscale
DUET_FORWARD(swscale, sws_freeContext, (struct SwsContext * context), (context))
DUET_FORWARD(swscale, sws_getCachedContext,
             (struct SwsContext * context, int srcW, int srcH, enum AVPixelFormat srcFormat,
              int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter,
              SwsFilter* dstFilter, const double* param),
             (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter,
              param))
DUET_FORWARD(swscale, sws_getContext,
             (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
              enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter,
              const double* param),
             (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
DUET_FORWARD(swscale, sws_scale,
             (struct SwsContext * context, const uint8_t* const srcSlice[], const int srcStride[],
              int srcSliceY, int srcSliceH, uint8_t* const dst[], const int dstStride[]),
             (context, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))

// libswresample
DUET_FORWARD(swresample, swr_alloc_set_opts2,
             (struct SwrContext * *context, AVChannelLayout* outLayout,
              enum AVSampleFormat outFormat, int outRate, AVChannelLayout* inLayout,
              enum AVSampleFormat inFormat, int inRate, int logOffset, void* logContext),
             (context, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset,
              logContext))
DUET_FORWARD(swresample, swr_convert,
             (struct SwrContext * context, uint8_t** out, int outCount, const uint8_t** in,
              int inCount),
             (context, out, outCount, in, inCount))
DUET_FORWARD(swresample, swr_free, (struct SwrContext * *context), (context))
DUET_FORWARD(swresample, swr_get_out_samples, (struct SwrContext * context, int inSamples),
             (context, inSamples))
DUET_FORWARD(swresample, swr_init, (struct SwrContext * context), (context))

} // extern "C"
