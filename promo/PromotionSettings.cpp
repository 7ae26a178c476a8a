/*
 * Reads the promotion settings from an Info. A missing base address or account code becomes empty
 * text, while a missing display name stays absent so users can substitute their own.
 */
#include "promo/PromotionSettings.h"

#include "platform/base/Info.h"

namespace duet {

PromotionSettings PromotionSettings::fromInfo(const Info& info) {
    return PromotionSettings{info.configurationValue("PromotionBaseURL").value_or(""),
                             info.configurationValue("CFBundleDisplayName"),
                             info.configurationValue("PromotionAccountCode").value_or("")};
}

PromotionSettings PromotionSettings::fromMainInfo() {
    return fromInfo(Info::main());
}

} // namespace duet
