#include "platform/base/Console.h"

#include "platform/base/ConsoleCapture.h"

#include <algorithm>
#include <cstdio>

namespace duet {

Console& console() {
    // Never destroyed, so threads still printing while the process exits find it intact.
    static Console* shared = new Console();
    return *shared;
}

void Console::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!captures_.empty()) {
        captures_.back()->append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Console::beginCapture(ConsoleCapture* capture) {
    std::lock_guard lock(mutex_);
    captures_.push_back(capture);
}

void Console::endCapture(ConsoleCapture* capture) {
    std::lock_guard lock(mutex_);
    captures_.erase(std::remove(captures_.begin(), captures_.end(), capture), captures_.end());
}

} // namespace duet
