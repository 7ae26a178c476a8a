#include "platform/pdf/TextWrapper.h"

#include <algorithm>

namespace duet {

std::vector<std::string> TextWrapper::wrap(std::string_view text, double width,
                                           const Measure& measure) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        wrapParagraph(text.substr(start, end == std::string_view::npos ? end : end - start), width,
                      measure, lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void TextWrapper::wrapParagraph(std::string_view paragraph, double width, const Measure& measure,
                                std::vector<std::string>& lines) {
    // Spaces between words are kept as typed; a break swallows the spaces where it falls.
    std::string line;
    bool lineHasWord = false;
    size_t gapStart = 0;
    while (true) {
        size_t wordStart = paragraph.find_first_not_of(' ', gapStart);
        if (wordStart == std::string_view::npos) break;
        size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
        std::string_view gap = paragraph.substr(gapStart, wordStart - gapStart);
        std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
        gapStart = wordEnd;

        std::string candidate = line + std::string(gap) + std::string(word);
        if (lineHasWord && measure(candidate) > width) {
            lines.push_back(std::move(line));
            candidate = word;
        }
        line = std::move(candidate);
        lineHasWord = true;
    }
    // An empty paragraph still takes its line, as a blank line in a label does.
    lines.push_back(std::move(line));
}

} // namespace duet
