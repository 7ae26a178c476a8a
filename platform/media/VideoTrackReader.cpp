/*
 * Asks the decoder for a frame first and reads the file only when it wants input: next() receives,
 * feed() sends one packet, and they alternate until a frame or the end appears. timeOf() then
 * dates the frame and wrap() supplies its planes. They share one State, whose draining flag
 * records that the file has ended; seek() clears it together with the decoder's buffers.
 */
#include "platform/media/VideoTrackReader.h"

#include "platform/media/FFmpegSupport.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace duet {

struct VideoTrackReader::State {
    ffmpeg::InputPtr input;
    ffmpeg::CodecPtr decoder;
    // Borrowed from the format context that input owns, so it is valid only as long as input is.
    AVStream* stream = nullptr;
    ffmpeg::PacketPtr packet = ffmpeg::makePacket();
    bool draining = false;
    SwsContext* sws = nullptr;

    ~State() { sws_freeContext(sws); }

    // A time base of 1/n stays exact: pts 3003 at 1/90000 becomes 3003/90000. Any other is rounded
    // to microseconds: pts 3 at 1001/30000 becomes 100100/1000000.
    MediaTime timeOf(int64_t pts) const {
        AVRational tb = stream->time_base;
        if (tb.num == 1) return MediaTime(pts, tb.den);
        return MediaTime(av_rescale_q(pts, tb, AVRational{1, 1000000}), 1000000);
    }

    // Decoders hand out their own buffers; a 4:2:0 frame is kept by reference, anything
    // else is converted once.
    Result<YuvFrame> wrap(ffmpeg::FramePtr frame) {
        int w = frame->width, h = frame->height;
        auto format = AVPixelFormat(frame->format);
        if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
            // The shared pointer takes over the decoded frame, so the plane pointers stay valid
            // until the last copy of the YuvFrame is gone.
            std::shared_ptr<AVFrame> owner(frame.release(), [](AVFrame* f) { av_frame_free(&f); });
            return YuvFrame(w, h, {owner->data[0], owner->data[1], owner->data[2]},
                            {owner->linesize[0], owner->linesize[1], owner->linesize[2]}, owner);
        }
        // The context is reused while size and format stay the same and rebuilt when they change.
        sws = sws_getCachedContext(sws, w, h, format, w, h, AV_PIX_FMT_YUV420P,
                                   SWS_BILINEAR | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
        if (!sws) return mediaError(kMediaDecodeFailed, "cannot convert the decoded frames");
        YuvFrame out = YuvFrame::black(w, h);
        uint8_t* dst[4] = {out.row(0, 0), out.row(1, 0), out.row(2, 0), nullptr};
        int dstStride[4] = {out.stride(0), out.stride(1), out.stride(2), 0};
        sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dstStride);
        return out;
    }

    // Feeds the decoder one packet of our stream; false when the file has no more.
    Status feed() {
        while (true) {
            int rc = av_read_frame(input.get(), packet.get());
            // End of file counts as success: the null packet makes the decoder release the frames
            // it still holds, which next() goes on to collect.
            if (rc == AVERROR_EOF) {
                draining = true;
                avcodec_send_packet(decoder.get(), nullptr);
                return success();
            }
            if (rc < 0) return ffmpeg::error(kMediaDecodeFailed, "cannot read the movie", rc);
            if (packet->stream_index != stream->index) {
                av_packet_unref(packet.get());
                continue;
            }
            rc = avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            // A damaged packet is skipped as players do; the frames around it still come.
            if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA)
                return ffmpeg::error(kMediaDecodeFailed, "cannot decode the movie", rc);
            return success();
        }
    }
};

VideoTrackReader::VideoTrackReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoTrackReader::~VideoTrackReader() = default;

Result<std::unique_ptr<VideoTrackReader>> VideoTrackReader::open(const std::filesystem::path& path,
                                                                 int trackID) {
    auto track = ffmpeg::openTrack(path.string(), trackID, AVMEDIA_TYPE_VIDEO, kMediaNoVideoTrack);
    if (!track) return track.error();
    auto state = std::make_unique<State>();
    state->stream = track->stream;
    state->input = std::move(track->input);
    state->decoder = std::move(track->decoder);
    return std::unique_ptr<VideoTrackReader>(new VideoTrackReader(std::move(state)));
}

Status VideoTrackReader::seek(const MediaTime& time) {
    State& s = *state_;
    AVRational tb = s.stream->time_base;
    int64_t target = av_rescale_q(time.value(), AVRational{1, time.timescale()}, tb);
    int rc = av_seek_frame(s.input.get(), s.stream->index, target, AVSEEK_FLAG_BACKWARD);
    // If the target cannot be reached, timestamp 0 is tried; should that fail too, the decoder is
    // left unflushed.
    if (rc < 0) rc = av_seek_frame(s.input.get(), s.stream->index, 0, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) return ffmpeg::error(kMediaDecodeFailed, "cannot seek in the movie", rc);
    // Without the flush, frames from before the jump could still come out, and a drained decoder
    // would take no more packets.
    avcodec_flush_buffers(s.decoder.get());
    s.draining = false;
    return success();
}

Result<std::optional<TimedFrame>> VideoTrackReader::next() {
    State& s = *state_;
    auto frame = ffmpeg::makeFrame();
    while (true) {
        int rc = avcodec_receive_frame(s.decoder.get(), frame.get());
        if (rc == 0) {
            // Read before wrap() takes the frame away; a frame without any timestamp counts as pts
            // 0.
            int64_t pts = frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = frame->pts == AV_NOPTS_VALUE ? 0 : frame->pts;
            MediaTime time = s.timeOf(pts);
            auto yuv = s.wrap(std::move(frame));
            if (!yuv) return yuv.error();
            return std::optional<TimedFrame>(TimedFrame{std::move(yuv.value()), time});
        }
        if (rc == AVERROR_EOF) return std::optional<TimedFrame>();
        if (rc != AVERROR(EAGAIN)) return ffmpeg::error(kMediaDecodeFailed, "cannot decode", rc);
        // After the end of the file another feed() brings nothing new, so this ends the loop.
        if (s.draining) return std::optional<TimedFrame>();
        Status fed = s.feed();
        if (!fed) return fed.error();
    }
}

} // namespace duet
