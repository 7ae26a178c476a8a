/*
 * Turns hexadecimal text into a colour by scanning it into one number and cutting three bytes out
 * of that.
 */
#include "export/ColorFromHex.h"

#include <cstdint>

namespace duet {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads leading hexadecimal digits (after an optional "0x"), saturating on overflow the way
// the scanner does.
uint64_t scanHex(std::string_view text) {
    // The prefix goes only when a digit follows; otherwise 0xg reads as 0 and stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        hexDigit(text[2]) >= 0)
        text.remove_prefix(2);
    uint64_t value = 0;
    for (char c : text) {
        int digit = hexDigit(c);
        if (digit < 0) break;
        // One more digit would shift bits out at the top.
        if (value > (UINT64_MAX >> 4)) return UINT64_MAX;
        value = (value << 4) | uint64_t(digit);
    }
    return value;
}

} // namespace

Color colorFromHex(std::string_view hex, double alpha) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    uint64_t v = scanHex(hex);
    // Only the low 24 bits count: FF8000 gives 255, 128, 0 and FFF gives 0, 15, 255, each divided
    // by 255.
    auto channel = [v](int shift) { return double((v >> shift) & 0xFF) / 255.0; };
    return {channel(16), channel(8), channel(0), alpha};
}

} // namespace duet
