#pragma once

// Internal to platform/media: ownership helpers for the FFmpeg structures.

#include "platform/media/MediaError.h"

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace duet::ffmpeg {

struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

inline FramePtr makeFrame() {
    return FramePtr(av_frame_alloc());
}
inline PacketPtr makePacket() {
    return PacketPtr(av_packet_alloc());
}

std::string describe(int averror);
Error error(MediaErrorCode code, const std::string& what, int averror);

// Silences FFmpeg's log output for the life of the process.
void quietLogs();

// Opens a container and reads its stream information; errors are kMediaCannotOpen.
Result<InputPtr> openInput(const std::string& path);
// A decoder for one stream, using every core for frame threads.
Result<CodecPtr> openDecoder(const AVStream* stream);

// One track of a file opened for decoding, the container's other streams discarded.
struct DecodingTrack {
    InputPtr input;
    CodecPtr decoder;
    AVStream* stream = nullptr;
};
// Fails with missingCode when trackID is not a stream of the given type.
Result<DecodingTrack> openTrack(const std::string& path, int trackID, AVMediaType type,
                                MediaErrorCode missingCode);

} // namespace duet::ffmpeg
