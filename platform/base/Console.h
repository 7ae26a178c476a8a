#pragma once

#include <mutex>
#include <string_view>
#include <vector>

namespace duet {

class ConsoleCapture;

// Where the fixed texts the program prints go. Lines from different threads never mix:
// each arrives whole and flushed. While a ConsoleCapture lives, lines go to it instead.
class Console {
public:
    void line(std::string_view text);

private:
    friend class ConsoleCapture;
    friend Console& console();
    Console() = default;

    void beginCapture(ConsoleCapture* capture);
    void endCapture(ConsoleCapture* capture);

    std::mutex mutex_;
    // The innermost capture takes the lines, so nested captures behave like a stack.
    std::vector<ConsoleCapture*> captures_;
};

Console& console();

} // namespace duet
