#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace duet {

// An app's entry in the rating list. isCheck 1: show the rating panel.
struct iOSRateAppList {
    std::string appName;
    std::string accountName;
    int64_t isCheck = 0;

    // Every key present with its type, else nothing.
    static std::optional<iOSRateAppList> decode(const nlohmann::json& value);
    nlohmann::json encode() const;
    bool operator==(const iOSRateAppList&) const = default;
};

} // namespace duet
