#pragma once

#include <optional>
#include <string>

namespace duet {

class Info;

// What the promotion client needs to know about this app and the maker's service.
struct PromotionSettings {
    // Scheme, host and a trailing "/"; script names are appended directly.
    std::string baseAddress;
    // "CFBundleDisplayName"; nothing when the bundle does not say.
    std::optional<std::string> displayName;
    // The maker's two-letter code in the rating list.
    std::string accountCode;

    // From Info.json ("PromotionBaseURL", "PromotionAccountCode"), a user default of the
    // same name overriding each.
    static PromotionSettings fromInfo(const Info& info);
    static PromotionSettings fromMainInfo();
};

} // namespace duet
