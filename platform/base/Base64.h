#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace duet {

// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks).
std::string base64Encode(std::span<const uint8_t> bytes);
// The bytes of standard base64 text (padding optional); nothing for any other character.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

} // namespace duet
