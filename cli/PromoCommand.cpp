#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/PromotionOptions.h"
#include "platform/base/Console.h"
#include "platform/net/NetworkSession.h"
#include "promo/CrossPromotionCoordinater.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace duet::cli {

namespace {

void printDelivery(const ImagePtr& image, const std::optional<std::string>& link,
                   const std::optional<Error>& error) {
    if (error) {
        console().line("error " + error->domain + " " + std::to_string(error->code) + " " +
                       error->description);
    } else if (image) {
        auto size = image->size();
        console().line("interstitial " + std::to_string(int(size.width * image->scale())) + "x" +
                       std::to_string(int(size.height * image->scale())) + " " +
                       link.value_or("-"));
    }
}

} // namespace

// The share screen's custom interstitial request, one line per completion.
int runPromo(const std::vector<std::string>& words) {
    Arguments args(words, {"base", "app", "account", "wait"});
    args.expectPositionals(0, "");
    auto settings = promotionSettings(args);
    double wait = args.number("wait", 10, 0, 3600);

    auto coordinator = CrossPromotionCoordinater::make(
        FetchProductViewModel::make(settings.baseAddress), settings.displayName.value_or(""));
    coordinator->loadCustomInterstitial(printDelivery);
    // Every further completion starts from a request in flight, so an idle client means
    // nothing more can come.
    if (NetworkSession::shared().waitUntilIdle(std::chrono::milliseconds(long(wait * 1000))))
        return 0;
    std::fprintf(stderr, "duet-cli promo: still waiting after %g s\n", wait);
    std::fflush(nullptr);
    // Requests still in flight hold on to the coordinator; leave without tearing down what
    // they use.
    std::_Exit(1);
}

} // namespace duet::cli
