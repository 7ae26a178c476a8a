#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace duet {

// For tests: while it lives, console lines from every thread are collected here instead
// of printed. When captures nest, the innermost one collects.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<std::string> lines() const;

private:
    friend class Console;
    void append(std::string_view text);

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace duet
