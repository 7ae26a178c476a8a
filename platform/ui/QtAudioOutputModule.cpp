/*
 * Opens the audio library on the first call of the function that maker returns, then has its
 * factory make a new output on each call.
 */
#include "platform/ui/QtAudioOutputModule.h"

#include "platform/base/Console.h"
#include "platform/base/SharedLibrary.h"

#include <QCoreApplication>
#include <mutex>

namespace duet {

std::filesystem::path QtAudioOutputModule::location() {
    const std::filesystem::path bin = QCoreApplication::applicationDirPath().toStdString();
    return bin.parent_path() / "lib" / "duet" / "libduet_qtaudio.so";
}

std::function<std::shared_ptr<AudioOutput>()> QtAudioOutputModule::maker() {
    return []() -> std::shared_ptr<AudioOutput> {
        // Static, so the library is opened once and stays loaded while outputs run its code; a
        // failed look-up is remembered, not tried again.
        static SharedLibrary library(location().string());
        using Make = AudioOutput*();
        static Make* const make = reinterpret_cast<Make*>(library.find("duetMakeQtAudioOutput"));
        static std::once_flag reported;
        if (!make) {
            std::call_once(reported, [] {
                console().line("No sound: " +
                               (library.error().empty() ? library.soname() : library.error()));
            });
            return nullptr;
        }
        // The factory hands over a bare pointer, owned from here on.
        return std::shared_ptr<AudioOutput>(make());
    };
}

} // namespace duet
