#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/PromotionOptions.h"
#include "promo/RatingListCheck.h"

#include <cstdio>
#include <future>

namespace duet::cli {

// The share screen's rating-panel decision: "show" or "hide", then why.
int runRating(const std::vector<std::string>& words) {
    Arguments args(words, {"base", "app", "account"}, {"rated"});
    args.expectPositionals(0, "");
    RatingListCheck check(promotionSettings(args));

    std::promise<RatingDecision> answer;
    auto decided = answer.get_future();
    check.request(args.has("rated"),
                  [&answer](RatingDecision decision) { answer.set_value(std::move(decision)); });
    // The network client's own time-outs end the request.
    auto decision = decided.get();
    // A panel left alone stays hidden, as it is when the screen loads.
    const char* word = decision.panel == RatingPanel::show ? "show" : "hide";
    std::printf("%s %s\n", word, decision.reason.c_str());
    return 0;
}

} // namespace duet::cli
