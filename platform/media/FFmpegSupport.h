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

// Sends FFmpeg's log through our console for the life of the process: warnings and worse as
// console warnings, naming the component; nothing below that level.
void routeLogs();

// While one lives, this thread's FFmpeg log is dropped: what FFmpeg says while a file is
// opened (guesses at the format, why it gives up) comes back as the open's Error, and the
// user needs to hear it once.
class QuietWhileOpening {
public:
    QuietWhileOpening();
    ~QuietWhileOpening();
    QuietWhileOpening(const QuietWhileOpening&) = delete;
    QuietWhileOpening& operator=(const QuietWhileOpening&) = delete;
};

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
