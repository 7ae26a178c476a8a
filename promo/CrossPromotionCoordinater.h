#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "promo/EventHandler.h"
#include "promo/FetchProductViewModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace duet {

// Turns the two promotion lists into one custom interstitial: a downloaded picture and the
// store link a tap on it opens.
class CrossPromotionCoordinater : public std::enable_shared_from_this<CrossPromotionCoordinater> {
public:
    // (picture, store link, error). The link is an http or https address or nothing.
    using InterstitialCompletion =
        std::function<void(ImagePtr, std::optional<std::string>, std::optional<Error>)>;

    // appName is the display name this app is listed under (empty when the bundle has none).
    static std::shared_ptr<CrossPromotionCoordinater>
    make(std::shared_ptr<FetchProductViewModel> fetchviewModel, std::string appName);

    const std::shared_ptr<FetchProductViewModel>& fetchviewModel() const { return fetchviewModel_; }

    // Fetches both lists; the completion may run several times (an error for each failed
    // list, "not register" while this app is not listed, then the interstitial), always on
    // the network client's background queue. Once the coordinator is released nothing more
    // is called.
    void loadCustomInterstitial(InterstitialCompletion completion);

    static Error notRegistered();

private:
    CrossPromotionCoordinater(std::shared_ptr<FetchProductViewModel> fetchviewModel,
                              std::string appName);

    void handle(const EventHandler& event, const InterstitialCompletion& completion);
    void listLoaded(const InterstitialCompletion& completion);
    bool isListed() const;

    std::shared_ptr<FetchProductViewModel> fetchviewModel_;
    std::string appName_;
};

} // namespace duet
