/*
 * Registers with the console for its lifetime and collects lines under its own mutex, so lines()
 * can copy them while other threads print.
 */
#include "platform/base/ConsoleCapture.h"

#include "platform/base/Console.h"

namespace duet {

ConsoleCapture::ConsoleCapture() {
    console().beginCapture(this);
}

ConsoleCapture::~ConsoleCapture() {
    console().endCapture(this);
}

std::vector<std::string> ConsoleCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void ConsoleCapture::append(std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(text);
}

} // namespace duet
