#pragma once

#include "cli/Arguments.h"
#include "promo/PromotionSettings.h"

namespace duet::cli {

// --base URL (required, http or https; a missing trailing "/" is added), --app NAME (the
// display name by default) and --account CODE (the configured code by default).
PromotionSettings promotionSettings(const Arguments& args);

} // namespace duet::cli
