/*
 * Lays the command line's promotion options over the settings from the main info, which stand
 * wherever --app or --account is absent.
 */
#include "cli/PromotionOptions.h"

#include "platform/net/WebAddress.h"

namespace duet::cli {

PromotionSettings promotionSettings(const Arguments& args) {
    auto settings = PromotionSettings::fromMainInfo();
    std::string base = args.required("base");
    if (!WebAddress::webLink(base)) throw UsageError("--base must be an http or https address");
    // Script names are appended to the base as they are.
    if (!base.ends_with('/')) base += '/';
    // A base ending in "/api" is stored as "/api/", so an appended script name stays a separate
    // segment.
    settings.baseAddress = base;
    if (auto app = args.value("app")) settings.displayName = *app;
    if (auto account = args.value("account")) settings.accountCode = *account;
    return settings;
}

} // namespace duet::cli
