#pragma once

#include "platform/media/AudioOutput.h"

#include <QAudioFormat>
#include <QPointer>
#include <memory>

class QAudioSink;

namespace duet {

class PullDevice;

// A player's sound on the desktop's sound device through Qt Multimedia. The sink pulls on
// the GUI thread, which is where players live; samples are handed over as floats where the
// device takes them, converted to its own sample format otherwise. Without a device, start
// fails and the player stays silent on the main queue's clock.
class QtAudioOutput : public AudioOutput {
public:
    QtAudioOutput();
    ~QtAudioOutput() override;

    // True when the system offers a sound device to play on.
    static bool hasDevice();

    int sampleRate() const override { return format_.sampleRate(); }
    int channelCount() const override { return format_.channelCount(); }
    Status start(Source source) override;
    void setPaused(bool paused) override;
    void stop() override;
    int64_t playedFrames() const override;

private:
    QAudioFormat format_;
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<PullDevice> device_;
    // Frames played by sinks that have been stopped: each new sink counts from zero.
    int64_t playedBefore_ = 0;
};

} // namespace duet
