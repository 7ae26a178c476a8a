/*
 * Converts a rating entry from JSON and back, with the same strict field checks as the other
 * promotion records.
 */
#include "promo/iOSRateAppList.h"

#include "promo/JSONFields.h"

namespace duet {

std::optional<iOSRateAppList> iOSRateAppList::decode(const nlohmann::json& value) {
    JSONFields fields(value);
    auto appName = fields.string("appName");
    auto accountName = fields.string("accountName");
    auto isCheck = fields.integer("isCheck");
    if (!appName || !accountName || !isCheck) return std::nullopt;
    return iOSRateAppList{std::move(*appName), std::move(*accountName), *isCheck};
}

// Writes the three keys decode() reads, with the same types, so valid text survives the round trip
// as an equal record.
nlohmann::json iOSRateAppList::encode() const {
    return nlohmann::json{{"appName", appName}, {"accountName", accountName}, {"isCheck", isCheck}};
}

} // namespace duet
