/*
 * Builds an app record from one JSON entry, checking all three fields before moving the strings
 * out, so no partly filled record is returned.
 */
#include "promo/iOSAppList.h"

#include "promo/JSONFields.h"

namespace duet {

std::optional<iOSAppList> iOSAppList::decode(const nlohmann::json& value) {
    JSONFields fields(value);
    auto appName = fields.string("appName");
    auto accountName = fields.string("accountName");
    auto isCheck = fields.integer("isCheck");
    if (!appName || !accountName || !isCheck) return std::nullopt;
    return iOSAppList{std::move(*appName), std::move(*accountName), *isCheck};
}

} // namespace duet
