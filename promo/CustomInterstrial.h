#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace duet {

// One custom interstitial: the picture at interstialLink and the store page at appLink.
// isCheck is carried but not consulted.
struct CustomInterstrial {
    std::string appLink;
    std::string interstialLink;
    int64_t isCheck = 0;

    // Every key present with its type, else nothing.
    static std::optional<CustomInterstrial> decode(const nlohmann::json& value);

    bool operator==(const CustomInterstrial&) const = default;
};

} // namespace duet
