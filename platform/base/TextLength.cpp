#include "platform/base/TextLength.h"

namespace duet {

std::string cutToLength(std::string_view text, std::size_t limit) {
    static constexpr std::string_view ellipsis = "\xe2\x80\xa6";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue one.
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
        if (characters == limit) return std::string(text.substr(0, i)) + std::string(ellipsis);
        ++characters;
    }
    return std::string(text);
}

} // namespace duet
