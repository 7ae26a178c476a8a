#include "platform/media/MovieWriter.h"

#include "platform/media/AudioTrackReader.h"
#include "platform/media/DisplayMatrix.h"
#include "platform/media/FFmpegSupport.h"

#include <cstring>
#include <mutex>
#include <numeric>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace duet {

namespace {

// A frame's duration as a reduced fraction of a second.
AVRational frameTick(const MediaTime& frameDuration) {
    // Reduced before the narrowing to int, so 20/600 becomes 1/30. create has already refused
    // values of zero or less, which keeps the divisor above zero.
    const int64_t common = std::gcd(frameDuration.value(), int64_t(frameDuration.timescale()));
    return {int(frameDuration.value() / common), int(frameDuration.timescale() / common)};
}

const char* muxerName(MovieFileType type) {
    switch (type) {
    case MovieFileType::QuickTime:
        return "mov";
    case MovieFileType::M4V:
        return "ipod";
    case MovieFileType::MPEG4:
        break;
    }
    return "mp4";
}

// The free callback of a buffer that holds a frame's planes on loan.
void releaseFrame(void* frame, uint8_t*) {
    delete static_cast<YuvFrame*>(frame);
}

} // namespace

struct MovieWriter::State {
    struct OutputCloser {
        void operator()(AVFormatContext* c) const {
            if (c && c->pb) avio_closep(&c->pb);
            avformat_free_context(c);
        }
    };

    MovieSettings settings;
    std::unique_ptr<AVFormatContext, OutputCloser> output;
    ffmpeg::CodecPtr video, audio;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    // Video and sound are encoded on two threads at once, each with its own packet; the
    // container takes their packets one at a time.
    ffmpeg::PacketPtr videoPacket = ffmpeg::makePacket(), audioPacket = ffmpeg::makePacket();
    std::mutex muxing;
    std::vector<float> pendingAudio; // interleaved, less than one encoder frame
    int64_t audioSamples = 0;
    bool finished = false;

    Status fail(const std::string& what, int rc) {
        return ffmpeg::error(kMediaEncodeFailed, what, rc);
    }

    Status drain(AVCodecContext* codec, AVStream* stream) {
        AVPacket* packet = codec == video.get() ? videoPacket.get() : audioPacket.get();
        while (true) {
            int rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return success();
            if (rc < 0) return fail("cannot encode", rc);
            // x264 leaves durations unset; without them the last frame would count for
            // nothing and the movie would come out one frame short.
            if (codec == video.get() && packet->duration <= 0) packet->duration = 1; // a frame tick
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            std::lock_guard lock(muxing);
            rc = av_interleaved_write_frame(output.get(), packet);
            if (rc < 0) return ffmpeg::error(kMediaCannotWrite, "cannot write the movie", rc);
        }
    }

    // A null frame tells the encoder that no more input comes, and drain then collects what it
    // still holds.
    Status send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        int rc = avcodec_send_frame(codec, frame);
        if (rc < 0) return fail("cannot encode", rc);
        return drain(codec, stream);
    }

    Status openVideo() {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) return mediaError(kMediaEncodeFailed, "the H.264 encoder is not available");
        video.reset(avcodec_alloc_context3(codec));
        video->width = settings.width;
        video->height = settings.height;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick a frame: a clock of 1/600000 s would make the QuickTime muxer warn that
        // players may not take the file.
        video->time_base = frameTick(settings.frameDuration);
        // The inverse of the tick: 1/30 s a frame gives 30/1 frames a second.
        video->framerate = {video->time_base.den, video->time_base.num};
        video->thread_count = 0;
        // Containers with this flag keep the codec's setup data in their header rather than in the
        // stream. It must be set before the encoder is opened, as must the preset and rate factor
        // below.
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(video->priv_data, "preset", settings.x264Preset.c_str(), 0);
        av_opt_set_double(video->priv_data, "crf", settings.crf, 0);
        int rc = avcodec_open2(video.get(), codec, nullptr);
        if (rc < 0) return fail("cannot open the H.264 encoder", rc);
        videoStream = avformat_new_stream(output.get(), nullptr);
        videoStream->time_base = video->time_base;
        // Copied after opening, because that is when the encoder fills in its setup data.
        avcodec_parameters_from_context(videoStream->codecpar, video.get());
        if (settings.preferredTransform) {
            // The matrix goes into the stream's description and leaves the pixels as they are;
            // players turn the picture. It must be in place before create writes the header.
            DisplayMatrix m = matrixFromTransform(*settings.preferredTransform);
            uint8_t* side =
                av_stream_new_side_data(videoStream, AV_PKT_DATA_DISPLAYMATRIX, sizeof m);
            if (side) std::memcpy(side, m.data(), sizeof m);
        }
        return success();
    }

    Status openAudio() {
        const AVCodec* codec = avcodec_find_encoder_by_name("aac");
        if (!codec) return mediaError(kMediaEncodeFailed, "the AAC encoder is not available");
        audio.reset(avcodec_alloc_context3(codec));
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = kMixSampleRate;
        audio->bit_rate = settings.audioBitRate;
        av_channel_layout_default(&audio->ch_layout, kMixChannels);
        // One tick a sample, so audio timestamps are plain sample counts.
        audio->time_base = {1, kMixSampleRate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int rc = avcodec_open2(audio.get(), codec, nullptr);
        if (rc < 0) return fail("cannot open the AAC encoder", rc);
        audioStream = avformat_new_stream(output.get(), nullptr);
        audioStream->time_base = audio->time_base;
        avcodec_parameters_from_context(audioStream->codecpar, audio.get());
        return success();
    }

    // Takes samples per channel, not floats in total, and spreads them over one plane for each
    // channel: L0 R0 L1 R1 becomes L0 L1 and R0 R1.
    Status encodeAudioFrame(const float* interleaved, int samples) {
        auto frame = ffmpeg::makeFrame();
        frame->nb_samples = samples;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = kMixSampleRate;
        av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout);
        int rc = av_frame_get_buffer(frame.get(), 0);
        if (rc < 0) return fail("out of memory", rc);
        for (int c = 0; c < kMixChannels; ++c) {
            float* plane = reinterpret_cast<float*>(frame->data[c]);
            for (int i = 0; i < samples; ++i)
                plane[i] = interleaved[i * kMixChannels + c];
        }
        frame->pts = audioSamples;
        audioSamples += samples;
        return send(audio.get(), audioStream, frame.get());
    }
};

MovieWriter::MovieWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieWriter::~MovieWriter() = default;

Result<std::unique_ptr<MovieWriter>> MovieWriter::create(const std::filesystem::path& path,
                                                         const MovieSettings& settings) {
    // 4:2:0 stores colour at half the width and height, hence the even sides. The frame duration
    // must be a positive number because it becomes the encoder's clock.
    if (settings.width < 2 || settings.height < 2 || settings.width % 2 || settings.height % 2 ||
        !settings.frameDuration.isNumeric() || settings.frameDuration.value() <= 0)
        return mediaError(kMediaInvalidArgument, "the movie size or frame rate is invalid");
    ffmpeg::routeLogs();
    auto state = std::make_unique<State>();
    state->settings = settings;
    AVFormatContext* raw = nullptr;
    // The format is named outright, so the path's extension does not decide it.
    int rc =
        avformat_alloc_output_context2(&raw, nullptr, muxerName(settings.fileType), path.c_str());
    if (rc < 0) return ffmpeg::error(kMediaCannotWrite, "cannot make the container", rc);
    state->output.reset(raw);
    Status s = state->openVideo();
    if (s && settings.hasAudio) s = state->openAudio();
    if (!s) return s.error();
    // The file is created after the encoders have opened, so a failure there leaves an existing
    // file at the path untouched.
    rc = avio_open(&state->output->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) return ffmpeg::error(kMediaCannotWrite, "cannot create " + path.string(), rc);
    AVDictionary* options = nullptr;
    if (settings.fastStart) av_dict_set(&options, "movflags", "+faststart", 0);
    rc = avformat_write_header(state->output.get(), &options);
    // The header call leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (rc < 0) return ffmpeg::error(kMediaCannotWrite, "cannot write the movie", rc);
    return std::unique_ptr<MovieWriter>(new MovieWriter(std::move(state)));
}

Status MovieWriter::writeVideo(const YuvFrame& frame, int64_t frameIndex) {
    State& s = *state_;
    if (frame.width() != s.settings.width || frame.height() != s.settings.height)
        return mediaError(kMediaInvalidArgument, "the frame size differs from the movie's");
    auto av = ffmpeg::makeFrame();
    av->width = frame.width();
    av->height = frame.height();
    av->format = AV_PIX_FMT_YUV420P;
    for (int p = 0; p < 3; ++p) {
        // The encoder copies what it keeps, so it may read our planes in place.
        av->data[p] = const_cast<uint8_t*>(frame.row(p, 0));
        av->linesize[p] = frame.stride(p);
    }
    // A frame without a buffer of its own would be copied whole into a fresh one (on this,
    // the encoder's feeding thread) before the encoder copies it again; a read-only buffer
    // that keeps our planes alive is only referenced, and let go when the call returns.
    auto loan = std::make_unique<YuvFrame>(frame);
    av->buf[0] = av_buffer_create(av->data[0], size_t(frame.stride(0)) * size_t(frame.height()),
                                  releaseFrame, loan.get(), AV_BUFFER_FLAG_READONLY);
    if (!av->buf[0]) return mediaError(kMediaEncodeFailed, "out of memory");
    loan.release();
    av->pts = frameIndex; // in frame ticks
    return s.send(s.video.get(), s.videoStream, av.get());
}

Status MovieWriter::writeAudio(const float* interleaved, size_t frames) {
    State& s = *state_;
    // A movie made without sound accepts the samples and ignores them.
    if (!s.audio) return success();
    s.pendingAudio.insert(s.pendingAudio.end(), interleaved, interleaved + frames * kMixChannels);
    // Counted in floats, not samples. With a frame size of 1024 and two channels a chunk is 2048,
    // so 5000 pending floats give two frames and leave 904 for the next call.
    size_t chunk = size_t(s.audio->frame_size) * kMixChannels;
    size_t used = 0;
    for (; s.pendingAudio.size() - used >= chunk; used += chunk) {
        Status st = s.encodeAudioFrame(s.pendingAudio.data() + used, s.audio->frame_size);
        if (!st) return st;
    }
    s.pendingAudio.erase(s.pendingAudio.begin(), s.pendingAudio.begin() + used);
    return success();
}

Status MovieWriter::finish() {
    State& s = *state_;
    // A second call does nothing, since a flushed encoder takes no more frames.
    if (s.finished) return success();
    s.finished = true;
    // The rest is shorter than a full encoder frame, which the encoder accepts only as the last
    // one; that is why writeAudio holds it back until now.
    if (s.audio && !s.pendingAudio.empty()) {
        Status st =
            s.encodeAudioFrame(s.pendingAudio.data(), int(s.pendingAudio.size() / kMixChannels));
        if (!st) return st;
    }
    Status st = s.send(s.video.get(), s.videoStream, nullptr);
    if (st && s.audio) st = s.send(s.audio.get(), s.audioStream, nullptr);
    if (!st) return st;
    int rc = av_write_trailer(s.output.get());
    if (rc < 0) return ffmpeg::error(kMediaCannotWrite, "cannot finish the movie", rc);
    // Closing flushes buffered bytes, so a write error may first show here. It also clears the
    // pointer, which keeps OutputCloser from closing the file again.
    rc = avio_closep(&s.output->pb);
    if (rc < 0) return ffmpeg::error(kMediaCannotWrite, "cannot finish the movie", rc);
    return success();
}

} // namespace duet
