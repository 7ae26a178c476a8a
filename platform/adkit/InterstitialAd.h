#pragma once

#include "platform/adkit/AdRequest.h"
#include "platform/adkit/HouseAdCreative.h"
#include "platform/base/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace duet {

class FullScreenContentDelegate;
class HouseAdCatalog;
class ViewController;

// A loaded full-screen ad, shown once through the full-screen ad presenter.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    using LoadCompletion =
        std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<Error> error)>;

    // Picks the next full-screen creative. An empty unit identifier means no ad is wanted:
    // the load fails with kAdKitNoUnit. The completion runs on the main queue.
    static void load(const std::string& adUnitID, const AdRequest& request,
                     LoadCompletion completion);
    static void load(const std::string& adUnitID, const AdRequest& request, HouseAdCatalog& catalog,
                     LoadCompletion completion);

    // Kept weakly: a delegate that is gone is skipped.
    void setFullScreenContentDelegate(std::weak_ptr<FullScreenContentDelegate> delegate);
    // Shows the ad; the delegate hears of the dismissal or of the failure. A second present
    // fails: each loaded ad is shown once.
    void present(ViewController* from);

    const std::string& adUnitID() const { return adUnitID_; }
    const HouseAdCreative& creative() const { return creative_; }

private:
    InterstitialAd(std::string adUnitID, HouseAdCreative creative);
    void fail(const Error& error);

    std::string adUnitID_;
    HouseAdCreative creative_;
    std::weak_ptr<FullScreenContentDelegate> delegate_;
    bool shown_ = false;
};

} // namespace duet
