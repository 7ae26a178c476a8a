#include "platform/ui/FontConfigurationWarmUp.h"

#include "platform/base/SharedLibrary.h"

namespace duet {

namespace {

// The window toolkit already loads fontconfig; without it there is nothing to warm.
void readFontConfiguration() {
    static SharedLibrary fontconfig{"libfontconfig.so.1"};
    using Init = int();
    if (auto* init = reinterpret_cast<Init*>(fontconfig.find("FcInit"))) init();
}

} // namespace

// fontconfig is safe to start from two threads at once: should the toolkit ask before the
// helper is done, it reads the configuration itself and keeps one of the two.
FontConfigurationWarmUp::FontConfigurationWarmUp() : reader_(readFontConfiguration) {}

FontConfigurationWarmUp::~FontConfigurationWarmUp() {
    reader_.join();
}

} // namespace duet
