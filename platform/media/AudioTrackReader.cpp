/*
 * Decodes one audio track into interleaved floats at the mix's rate and channel count. read()
 * hands out samples from pending and calls decodeMore() when it runs dry; that takes one decoded
 * frame, has align() compare its time with the seek target, and has convert() append the resampled
 * result to pending. seek() clears the decoder, resampler and pending together, and skip then
 * carries the distance between where decoding landed and where the caller wanted to be.
 */
#include "platform/media/AudioTrackReader.h"

#include "platform/media/FFmpegSupport.h"

#include <algorithm>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace duet {

struct AudioTrackReader::State {
    ffmpeg::InputPtr input;
    ffmpeg::CodecPtr decoder;
    // Points into input, so it is valid only as long as input is.
    AVStream* stream = nullptr;
    SwrContext* swr = nullptr;
    ffmpeg::PacketPtr packet = ffmpeg::makePacket();
    ffmpeg::FramePtr frame = ffmpeg::makeFrame();
    bool ended = false;
    // Converted samples not yet handed out, and how many leading frames still to drop (or,
    // when negative, how many frames of silence to give first) to land on the seek time.
    std::vector<float> pending;
    int64_t skip = 0;
    // True until the first seek, so a reader that never seeks starts at the first decoded sample
    // with nothing skipped.
    bool aligned = true;
    int64_t target = 0; // seek time in mix samples

    ~State() { swr_free(&swr); }

    Status makeResampler() {
        // seek() comes through here too: a fresh resampler holds no samples from before the jump.
        swr_free(&swr);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout in;
        // Some decoders give only a channel count; the resampler needs a real layout, so the
        // default one for that count stands in.
        if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            decoder->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&in, std::max(1, decoder->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &decoder->ch_layout);
        int rc = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kMixSampleRate, &in,
                                     decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (rc < 0 || swr_init(swr) < 0)
            return ffmpeg::error(kMediaDecodeFailed, "cannot resample the sound", rc);
        return success();
    }

    Status convert(const uint8_t** data, int samples) {
        // This is an upper bound that includes samples the resampler still holds. pending grows to
        // the bound and is then cut to what arrived: room for 1100 frames with 1024 produced keeps
        // 1024.
        int room = swr_get_out_samples(swr, samples);
        if (room <= 0) return success();
        size_t at = pending.size();
        pending.resize(at + size_t(room) * kMixChannels);
        uint8_t* out = reinterpret_cast<uint8_t*>(pending.data() + at);
        int got = swr_convert(swr, &out, room, data, samples);
        if (got < 0) return ffmpeg::error(kMediaDecodeFailed, "cannot resample the sound", got);
        pending.resize(at + size_t(got) * kMixChannels);
        return success();
    }

    // The first frame after a seek fixes how far its samples are from the target.
    void align() {
        if (aligned) return;
        aligned = true;
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = 0;
        int64_t first = av_rescale_q(pts, stream->time_base, AVRational{1, kMixSampleRate});
        // With a target of 96000, a frame starting at 95520 gives 480 frames to drop, and one
        // starting at 96480 gives -480, that is 480 frames of silence.
        skip = target - first;
    }

    Status decodeMore() {
        while (true) {
            int rc = avcodec_receive_frame(decoder.get(), frame.get());
            if (rc == 0) {
                // Must come before the unref below, which wipes the frame's timestamp.
                align();
                Status s =
                    convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                av_frame_unref(frame.get());
                return s;
            }
            if (rc == AVERROR_EOF) {
                ended = true;
                // Null input flushes the tail out of the resampler. read() looks at pending before
                // ended, so this tail is still handed out.
                return convert(nullptr, 0);
            }
            if (rc != AVERROR(EAGAIN))
                return ffmpeg::error(kMediaDecodeFailed, "cannot decode the sound", rc);
            rc = av_read_frame(input.get(), packet.get());
            if (rc < 0) {
                // A null packet starts draining: the decoder gives up its remaining frames, then
                // reports AVERROR_EOF, which ends the loop above.
                avcodec_send_packet(decoder.get(), nullptr);
                continue;
            }
            if (packet->stream_index == stream->index) {
                rc = avcodec_send_packet(decoder.get(), packet.get());
                // A damaged packet is passed over and decoding goes on with the next one.
                if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) {
                    av_packet_unref(packet.get());
                    return ffmpeg::error(kMediaDecodeFailed, "cannot decode the sound", rc);
                }
            }
            av_packet_unref(packet.get());
        }
    }
};

AudioTrackReader::AudioTrackReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because destroying the unique_ptr needs the complete State.
AudioTrackReader::~AudioTrackReader() = default;

Result<std::unique_ptr<AudioTrackReader>> AudioTrackReader::open(const std::filesystem::path& path,
                                                                 int trackID) {
    auto track = ffmpeg::openTrack(path.string(), trackID, AVMEDIA_TYPE_AUDIO, kMediaInvalidArgument);
    if (!track) return track.error();
    auto state = std::make_unique<State>();
    state->stream = track->stream;
    state->input = std::move(track->input);
    state->decoder = std::move(track->decoder);
    Status s = state->makeResampler();
    if (!s) return s.error();
    return std::unique_ptr<AudioTrackReader>(new AudioTrackReader(std::move(state)));
}

Status AudioTrackReader::seek(const MediaTime& time) {
    State& s = *state_;
    int64_t target =
        av_rescale_q(time.value(), AVRational{1, time.timescale()}, s.stream->time_base);
    // Landing at or before the target leaves extra samples for skip to drop, rather than a gap. If
    // that fails, the next line tries timestamp 0 and the same dropping covers the longer way.
    int rc = av_seek_frame(s.input.get(), s.stream->index, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) rc = av_seek_frame(s.input.get(), s.stream->index, 0, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) return ffmpeg::error(kMediaDecodeFailed, "cannot seek in the sound", rc);
    // Discards frames from the old position, and lets a decoder that was drained to its end accept
    // packets again.
    avcodec_flush_buffers(s.decoder.get());
    Status made = s.makeResampler();
    if (!made) return made;
    s.pending.clear();
    s.ended = false;
    // The next decoded frame works out skip anew from target.
    s.aligned = false;
    s.skip = 0;
    s.target =
        av_rescale_q(time.value(), AVRational{1, time.timescale()}, AVRational{1, kMixSampleRate});
    return success();
}

// Appends to out without clearing it, and gives fewer frames only when the track has ended.
Status AudioTrackReader::read(size_t frames, std::vector<float>& out) {
    State& s = *state_;
    size_t wanted = frames * kMixChannels;
    size_t given = 0;
    while (given < wanted) {
        if (s.skip < 0) { // the stream starts after the seek time
            // With skip at -480 and 1024 frames wanted, 480 silent frames go out first and 544
            // come from the decoder.
            size_t n = std::min<size_t>(size_t(-s.skip), (wanted - given) / kMixChannels);
            out.insert(out.end(), n * kMixChannels, 0.0f);
            given += n * kMixChannels;
            s.skip += int64_t(n);
            continue;
        }
        size_t available = s.pending.size() / kMixChannels;
        if (s.skip > 0 && available > 0) {
            // A skip of 1500 with 1024 frames pending drops them all and leaves 476 to drop after
            // the next decode.
            size_t drop = std::min<size_t>(size_t(s.skip), available);
            s.pending.erase(s.pending.begin(), s.pending.begin() + drop * kMixChannels);
            s.skip -= int64_t(drop);
            continue;
        }
        if (available > 0 && s.skip == 0) {
            size_t n = std::min(available * kMixChannels, wanted - given);
            out.insert(out.end(), s.pending.begin(), s.pending.begin() + n);
            s.pending.erase(s.pending.begin(), s.pending.begin() + n);
            given += n;
            continue;
        }
        if (s.ended) break;
        // This may add nothing to pending, as when the resampler holds its input back; the loop
        // then just asks again.
        Status more = s.decodeMore();
        if (!more) return more;
    }
    return success();
}

} // namespace duet
