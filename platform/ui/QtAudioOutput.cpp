#include "platform/ui/QtAudioOutput.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <vector>

namespace duet {

// What the sink reads from: each read asks the player's source for floats and writes them
// in the device's sample format.
class PullDevice : public QIODevice {
public:
    PullDevice(AudioOutput::Source source, QAudioFormat format)
        : source_(std::move(source)), format_(format) {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    // The sink stops pulling from a device that looks drained, so until the source runs
    // dry there is always sound to be had.
    bool atEnd() const override { return ended_; }
    qint64 bytesAvailable() const override {
        return ended_ ? QIODevice::bytesAvailable()
                      : QIODevice::bytesAvailable() + format_.bytesForDuration(1000000);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const int frameBytes = format_.bytesPerFrame();
        const size_t frames = frameBytes > 0 ? size_t(maxSize / frameBytes) : 0;
        if (frames == 0) return 0;
        buffer_.resize(frames * size_t(format_.channelCount()));
        const size_t got = source_(buffer_.data(), frames);
        if (got < frames) ended_ = true;
        const size_t samples = got * size_t(format_.channelCount());
        for (size_t i = 0; i < samples; ++i)
            write(data, i, std::clamp(buffer_[i], -1.0f, 1.0f));
        return qint64(got) * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void write(char* data, size_t i, float v) const {
        switch (format_.sampleFormat()) {
        case QAudioFormat::Float:
            reinterpret_cast<float*>(data)[i] = v;
            break;
        case QAudioFormat::Int32:
            reinterpret_cast<int32_t*>(data)[i] = int32_t(std::lround(double(v) * 2147483647.0));
            break;
        case QAudioFormat::Int16:
            reinterpret_cast<int16_t*>(data)[i] = int16_t(std::lround(v * 32767.0f));
            break;
        default: // unsigned 8-bit
            reinterpret_cast<uint8_t*>(data)[i] = uint8_t(std::lround(v * 127.0f + 128.0f));
            break;
        }
    }

    AudioOutput::Source source_;
    QAudioFormat format_;
    std::vector<float> buffer_;
    bool ended_ = false;
};

namespace {

// The mix's own format when the device takes it, so nothing is converted; the device's
// preferred rate and layout otherwise (the player converts to them).
QAudioFormat chooseFormat(const QAudioDevice& device) {
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    if (device.isNull() || device.isFormatSupported(format)) return format;
    format = device.preferredFormat();
    if (format.sampleFormat() == QAudioFormat::Unknown) format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

QtAudioOutput::QtAudioOutput() : format_(chooseFormat(QMediaDevices::defaultAudioOutput())) {}

QtAudioOutput::~QtAudioOutput() {
    stop();
}

bool QtAudioOutput::hasDevice() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

Status QtAudioOutput::start(Source source) {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return Error{"Audio", 1, "there is no sound device"};
    device_ = std::make_unique<PullDevice>(std::move(source), format_);
    sink_ = std::make_unique<QAudioSink>(device, format_);
    sink_->start(device_.get());
    if (sink_->error() != QAudio::NoError && sink_->state() == QAudio::StoppedState) {
        sink_.reset();
        device_.reset();
        return Error{"Audio", 2, "the sound device cannot be opened"};
    }
    return success();
}

void QtAudioOutput::setPaused(bool paused) {
    if (!sink_) return;
    if (paused)
        sink_->suspend();
    else
        sink_->resume();
}

void QtAudioOutput::stop() {
    if (!sink_) return;
    playedBefore_ = playedFrames();
    sink_->stop();
    sink_.reset();
    device_.reset();
}

int64_t QtAudioOutput::playedFrames() const {
    if (!sink_) return playedBefore_;
    return playedBefore_ + sink_->processedUSecs() * format_.sampleRate() / 1000000;
}

} // namespace duet

// The entry point the program finds after opening this library on first use (see
// QtAudioOutputModule): Qt Multimedia and the sound server's libraries stay unloaded until
// a movie first plays.
extern "C" __attribute__((visibility("default"))) duet::AudioOutput* duetMakeQtAudioOutput() {
    return new duet::QtAudioOutput();
}
