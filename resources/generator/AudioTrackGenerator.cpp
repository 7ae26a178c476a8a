/*
 * Synthesises the sound tracks as mono float samples and encodes them to MP3 through the FFmpeg
 * libraries. smile() sums bass, chords and melody into one buffer with addNote(), fades the end
 * and then limits the peak; blank() returns silence. writeMP3() cuts the samples into encoder
 * frames, copies each to both stereo channels and passes them to encode(), ending with a null
 * frame that flushes the encoder before the trailer is written. tracks() pairs file names with
 * callbacks that render and write only when called.
 */
#include "resources/generator/AudioTrackGenerator.h"

#include "platform/base/Files.h"

#include <array>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace duet::resgen {
namespace {

constexpr double kBeat = 0.5; // 120 beats a minute
constexpr int kBars = 16;     // four beats each: 32 seconds
constexpr double kTau = 6.283185307179586;

double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A soft bell: a few harmonics under a quick attack and an exponential fade. The
// oscillators and the fade run as recurrences (a rotating phasor per harmonic, a constant
// decay factor), which keeps the whole tune well under a tenth of a second to render.
void addNote(std::vector<float>& out, double start, double length, int midi, double level) {
    constexpr double rate = AudioTrackGenerator::kSampleRate;
    double hz = noteHz(midi);
    size_t from = size_t(start * rate);
    // A note rings 0.4 seconds past its length but is cut at the end of the buffer, and a start
    // beyond the end gives a count of 0. The length must be above zero, since the decay divides by
    // it.
    size_t count = std::min(size_t((length + 0.4) * rate), out.size() - std::min(out.size(), from));
    constexpr std::array<double, 3> weights = {1.0, 0.3, 0.1};
    std::array<double, 3> re{}, im{}, stepRe{}, stepIm{};
    for (size_t h = 0; h < 3; ++h) {
        re[h] = 1, im[h] = 0;
        stepRe[h] = std::cos(kTau * hz * double(h + 1) / rate);
        stepIm[h] = std::sin(kTau * hz * double(h + 1) / rate);
    }
    // The fade reaches e^-3, about 5% of the level, at the nominal length.
    double decay = std::exp(-3.0 / (length * rate)), fade = level;
    size_t attack = size_t(0.01 * rate);
    for (size_t i = 0; i < count; ++i) {
        double v = 0;
        for (size_t h = 0; h < 3; ++h) {
            v += weights[h] * im[h];
            // The new real part waits in r because the next line still needs the old one. The
            // output takes the imaginary part, a sine that starts at 0.
            double r = re[h] * stepRe[h] - im[h] * stepIm[h];
            im[h] = re[h] * stepIm[h] + im[h] * stepRe[h];
            re[h] = r;
        }
        double rise = i < attack ? double(i) / double(attack) : 1.0;
        out[from + i] += float(fade * rise * v);
        fade *= decay;
    }
}

// I - V - vi - IV in C major, twice through with a livelier second half.
constexpr std::array<int, 4> kRoots = {48, 43, 45, 41}; // C2 G1 A1 F1
// Rows here and in kMelody match kRoots by index, one bar each; a melody row holds eight half-beat
// slots.
constexpr std::array<std::array<int, 3>, 4> kChords = {
    {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}}};
constexpr std::array<std::array<int, 8>, 4> kMelody = {{
    {76, 79, 81, 79, 76, 74, 72, 74},
    {74, 79, 79, 77, 76, 74, 71, 74},
    {72, 76, 81, 83, 84, 81, 79, 76},
    {77, 76, 74, 72, 74, 76, 77, 79},
}};

struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct OutputFreer {
    void operator()(AVFormatContext* c) const {
        // avformat_free_context() does not close the file, so that comes first. After a successful
        // write pb is already null and the close is skipped.
        if (c->pb) avio_closep(&c->pb);
        avformat_free_context(c);
    }
};

Error failure(const std::string& what) {
    return Error{"AudioTrackGenerator", kAudioTrackEncodeFailed, what};
}

// Sends one frame (or the flush when null) and writes every packet that comes out.
bool encode(AVCodecContext* codec, AVFormatContext* output, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    // The loop also ends when the encoder merely wants more input, which is no failure. After a
    // write error it goes on draining but the result is false.
    while (avcodec_receive_packet(codec, packet) == 0) {
        // Packets carry the codec's time base, and writing the header may have changed the
        // stream's, so timestamps are converted before muxing.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet) < 0) ok = false;
    }
    av_packet_free(&packet);
    return ok;
}

} // namespace

std::vector<float> AudioTrackGenerator::smile() {
    // 32 seconds of bars and one more for the last notes to ring: 33 * 44100 = 1455300 samples.
    std::vector<float> out(size_t((kBars * 4 * kBeat + 1.0) * kSampleRate), 0.0f);
    for (int bar = 0; bar < kBars; ++bar) {
        double start = bar * 4 * kBeat;
        int step = bar % 4;
        bool lively = bar >= kBars / 2;
        addNote(out, start, 4 * kBeat, kRoots[size_t(step)], 0.22);
        for (int beat = 0; beat < 4; ++beat)
            for (int note : kChords[size_t(step)])
                addNote(out, start + beat * kBeat, kBeat, note, beat % 2 ? 0.04 : 0.06);
        for (int i = 0; i < 8; ++i) {
            if (!lively && i % 2) continue; // the first half walks, the second skips
            double length = lively ? kBeat / 2 : kBeat;
            addNote(out, start + i * kBeat / 2, length, kMelody[size_t(step)][size_t(i)], 0.16);
        }
    }
    // A gentle fade over the last two seconds so the loop point is not a click.
    size_t fade = size_t(2 * kSampleRate);
    // Runs backwards from the last sample, which becomes 0, up to nearly full level two seconds
    // earlier.
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= float(double(i) / double(fade));
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::abs(v));
    // Only loud mixes are scaled: a peak of 1.2 is multiplied by 0.75, while one under 0.9 stays
    // as it is.
    if (peak > 0.9f)
        for (float& v : out)
            v *= 0.9f / peak;
    return out;
}

std::vector<float> AudioTrackGenerator::blank() {
    return std::vector<float>(kSampleRate, 0.0f);
}

Status AudioTrackGenerator::writeMP3(const std::vector<float>& samples,
                                     const std::filesystem::path& path) {
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
    if (!codec)
        return Error{"AudioTrackGenerator", kAudioTrackEncoderMissing,
                     "no MP3 encoder (libmp3lame)"};
    std::unique_ptr<AVCodecContext, CodecFreer> context(avcodec_alloc_context3(codec));
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = kSampleRate;
    context->bit_rate = 128000;
    av_channel_layout_default(&context->ch_layout, 2);
    // One tick per sample, so a frame's pts is simply its sample index.
    context->time_base = {1, kSampleRate};
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return failure("cannot open the MP3 encoder");

    // Written beside the target and renamed, so a failed run keeps the previous file.
    std::filesystem::path partial = path;
    partial += ".partial";
    AVFormatContext* raw = nullptr;
    // The format is named outright because the .partial ending gives FFmpeg nothing to guess it
    // from.
    if (avformat_alloc_output_context2(&raw, nullptr, "mp3", partial.c_str()) < 0)
        return failure("cannot make the MP3 container");
    std::unique_ptr<AVFormatContext, OutputFreer> output(raw);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    stream->time_base = context->time_base;
    avcodec_parameters_from_context(stream->codecpar, context.get());
    if (avio_open(&output->pb, partial.c_str(), AVIO_FLAG_WRITE) < 0)
        return failure("cannot create " + partial.string());
    if (avformat_write_header(output.get(), nullptr) < 0) return failure("cannot write the header");

    AVFrame* frame = av_frame_alloc();
    bool ok = true;
    // The encoder sets frame_size when it is opened. The last frame is padded with silence: with
    // 1152-sample frames, blank() takes 39 frames and the last holds 324 real samples.
    int frameSize = context->frame_size;
    for (size_t at = 0; ok && at < samples.size(); at += size_t(frameSize)) {
        int n = int(std::min(samples.size() - at, size_t(frameSize)));
        // av_frame_unref() clears these fields at the end of each turn, and av_frame_get_buffer()
        // needs them to size the planes, so they are set again every time.
        frame->nb_samples = frameSize;
        frame->format = context->sample_fmt;
        frame->sample_rate = kSampleRate;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        ok = av_frame_get_buffer(frame, 0) == 0;
        for (int c = 0; ok && c < 2; ++c) {
            float* plane = reinterpret_cast<float*>(frame->data[c]);
            for (int i = 0; i < frameSize; ++i)
                plane[i] = i < n ? samples[at + size_t(i)] : 0.0f;
        }
        frame->pts = int64_t(at);
        ok = ok && encode(context.get(), output.get(), stream, frame);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    ok = ok && encode(context.get(), output.get(), stream, nullptr);
    // The close is checked too, since buffered bytes may fail to reach the disk only then.
    ok = ok && av_write_trailer(output.get()) == 0 && avio_closep(&output->pb) == 0;
    output.reset();
    std::error_code ec;
    if (ok) std::filesystem::rename(partial, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(partial, ec);
        return failure("cannot write " + path.string());
    }
    return success();
}

std::vector<AudioTrackGenerator::Track> AudioTrackGenerator::tracks() {
    return {{"Smile.mp3", [](const auto& path) { return writeMP3(smile(), path); }},
            {"Blank Audio.mp3", [](const auto& path) { return writeMP3(blank(), path); }}};
}

} // namespace duet::resgen
