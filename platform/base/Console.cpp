#include "platform/base/Console.h"

#include "platform/base/ConsoleCapture.h"
#include "platform/base/ControlEscape.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace duet {

Console& console() {
    // Never destroyed, so threads still printing while the process exits find it intact.
    static Console* shared = new Console();
    return *shared;
}

void Console::line(std::string_view text) {
    write({}, text, stdout);
}

void Console::warning(std::string_view text) {
    write(warningPrefix, text, stderr);
}

void Console::write(std::string_view prefix, std::string_view text, std::FILE* stream) {
    // Our own texts hold no control characters, so escaping the whole line is escaping what
    // came from outside, here once for every caller.
    const std::string shown = escapeControlCharacters(text);
    std::lock_guard lock(mutex_);
    if (!captures_.empty()) {
        captures_.back()->append(std::string(prefix) + shown);
        return;
    }
    if (!prefix.empty()) std::fwrite(prefix.data(), 1, prefix.size(), stream);
    std::fwrite(shown.data(), 1, shown.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void Console::beginCapture(ConsoleCapture* capture) {
    std::lock_guard lock(mutex_);
    captures_.push_back(capture);
}

void Console::endCapture(ConsoleCapture* capture) {
    std::lock_guard lock(mutex_);
    // Removal goes by pointer, so captures needn't end in reverse order.
    captures_.erase(std::remove(captures_.begin(), captures_.end(), capture), captures_.end());
}

} // namespace duet
