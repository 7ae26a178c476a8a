#pragma once

#include "promo/PromotionSettings.h"
#include "promo/iOSRateAppList.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace duet {

// What the share screen does with its rating panel after the rating list answered.
enum class RatingPanel {
    unchanged, // no usable answer or no entry for this app: the panel stays as it was (hidden)
    show,
    hide,
};

struct RatingDecision {
    RatingPanel panel = RatingPanel::unchanged;
    std::string reason; // for logs and duet-cli
};

// The rating list's say on this app: the first entry under this app's display name (or
// "(unknown app name)") and the maker's account code decides.
class RatingListCheck {
public:
    explicit RatingListCheck(PromotionSettings settings);

    // The app name entries are matched against.
    std::string appName() const;
    // isRate: the stored "isRate" as read when the screen loaded.
    RatingDecision decide(std::span<const uint8_t> body, bool isRate) const;
    RatingDecision decide(const std::vector<iOSRateAppList>& list, bool isRate) const;
    // GETs the rating list; the completion runs on the network client's background queue
    // with the decision (unchanged when the request failed). When the base address makes no
    // valid address nothing is sent and the completion runs at once on the caller's thread.
    void request(bool isRate, std::function<void(RatingDecision)> completion) const;

private:
    PromotionSettings settings_;
};

} // namespace duet
