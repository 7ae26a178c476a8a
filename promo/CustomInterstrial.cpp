/*
 * Builds a record from one JSON entry through JSONFields; a single field that is missing or
 * mistyped refuses the entry, and with it the whole list.
 */
#include "promo/CustomInterstrial.h"

#include "promo/JSONFields.h"

namespace duet {

std::optional<CustomInterstrial> CustomInterstrial::decode(const nlohmann::json& value) {
    JSONFields fields(value);
    auto appLink = fields.string("appLink");
    auto interstialLink = fields.string("interstialLink");
    auto isCheck = fields.integer("isCheck");
    if (!appLink || !interstialLink || !isCheck) return std::nullopt;
    return CustomInterstrial{std::move(*appLink), std::move(*interstialLink), *isCheck};
}

} // namespace duet
