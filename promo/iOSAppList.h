#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace duet {

// One of the maker's apps in the promotion list. isCheck 1: the app shows custom
// interstitials.
struct iOSAppList {
    std::string appName;
    std::string accountName;
    int64_t isCheck = 0;

    // Every key present with its type, else nothing.
    static std::optional<iOSAppList> decode(const nlohmann::json& value);

    bool operator==(const iOSAppList&) const = default;
};

} // namespace duet
