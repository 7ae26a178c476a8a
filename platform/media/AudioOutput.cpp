/*
 * Keeps one process-wide maker function behind a mutex, from which default outputs are built.
 */
#include "platform/media/AudioOutput.h"

#include <mutex>

namespace duet {
namespace {

std::mutex makerMutex;
std::function<std::shared_ptr<AudioOutput>()>& maker() {
    static std::function<std::shared_ptr<AudioOutput>()> current;
    return current;
}

} // namespace

void AudioOutput::setDefaultMaker(std::function<std::shared_ptr<AudioOutput>()> make) {
    std::lock_guard lock(makerMutex);
    maker() = std::move(make);
}

std::shared_ptr<AudioOutput> AudioOutput::makeDefault() {
    std::function<std::shared_ptr<AudioOutput>()> make;
    {
        std::lock_guard lock(makerMutex);
        // Copied under the lock but called outside it, so a maker may itself call setDefaultMaker
        // without deadlock.
        make = maker();
    }
    return make ? make() : nullptr;
}

} // namespace duet
