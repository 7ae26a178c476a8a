#pragma once

#include "platform/media/AudioOutput.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace duet {

// The window's sound device, made by the library that holds QtAudioOutput, which is opened
// when the first player asks for sound rather than at start-up. Without the library the
// players are silent and the console says why, once.
class QtAudioOutputModule {
public:
    // Where the library lies: lib/duet beside the program's bin folder, in the build tree
    // as in an installation.
    static std::filesystem::path location();

    // A maker for AudioOutput::setDefaultMaker.
    static std::function<std::shared_ptr<AudioOutput>()> maker();
};

} // namespace duet
