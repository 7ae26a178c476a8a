#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/PromotionOptions.h"
#include "promo/RatingListCheck.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

namespace duet::cli {

// The share screen's rating-panel decision: "show" or "hide", then why.
int runRating(const std::vector<std::string>& words) {
    Arguments args(words, {"base", "app", "account", "timeout"}, {"rated"});
    args.expectPositionals(0, "");
    RatingListCheck check(promotionSettings(args));
    // Beyond a minute the network client's own time-out ends the request first.
    double timeout = args.number("timeout", 15, 0, 60);

    // Shared with the completion, which may still come after this command has given up.
    auto answer = std::make_shared<std::promise<RatingDecision>>();
    auto decided = answer->get_future();
    check.request(args.has("rated"),
                  [answer](RatingDecision decision) { answer->set_value(std::move(decision)); });
    if (decided.wait_for(std::chrono::duration<double>(timeout)) != std::future_status::ready) {
        std::fprintf(stderr, "duet-cli rating: no answer from the promotion service within %g s\n",
                     timeout);
        std::fflush(nullptr);
        // The request in flight holds on to the check; leave without tearing down what it uses.
        std::_Exit(1);
    }
    auto decision = decided.get();
    // A panel left alone stays hidden, as it is when the screen loads.
    const char* word = decision.panel == RatingPanel::show ? "show" : "hide";
    std::printf("%s %s\n", word, decision.reason.c_str());
    return 0;
}

} // namespace duet::cli
