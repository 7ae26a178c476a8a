#include "photo/ToolNames.h"

#include <algorithm>
#include <cctype>

namespace duet {

std::string ToolNames::spoken(std::string_view shown) {
    std::string words(shown);
    const bool capitals =
        std::none_of(words.begin(), words.end(), [](unsigned char c) { return std::islower(c); });
    if (!capitals) return words;
    bool wordStart = true;
    for (char& c : words) {
        const auto u = static_cast<unsigned char>(c);
        c = char(wordStart ? std::toupper(u) : std::tolower(u));
        wordStart = std::isspace(u) != 0;
    }
    return words;
}

} // namespace duet
