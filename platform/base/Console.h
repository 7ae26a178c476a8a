#pragma once

#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

namespace duet {

class ConsoleCapture;

// Where the fixed texts the program prints go. Lines from different threads never mix:
// each arrives whole and flushed. While a ConsoleCapture lives, lines go to it instead.
// Control characters in a line are written as escapes (escapeControlCharacters), so outside
// text inside a line can neither start another line nor drive the terminal.
class Console {
public:
    void line(std::string_view text);
    // Something the user should know that did not stop the work (a damaged stretch of a
    // picture, a library's complaint): "warning: " and the text, on standard error, so that
    // it never mixes with the results a command prints. Captures take it with that prefix.
    void warning(std::string_view text);

    static constexpr std::string_view warningPrefix = "warning: ";

private:
    friend class ConsoleCapture;
    friend Console& console();
    Console() = default;

    void write(std::string_view prefix, std::string_view text, std::FILE* stream);
    void beginCapture(ConsoleCapture* capture);
    void endCapture(ConsoleCapture* capture);

    std::mutex mutex_;
    // The innermost capture takes the lines, so nested captures behave like a stack.
    std::vector<ConsoleCapture*> captures_;
};

Console& console();

} // namespace duet
