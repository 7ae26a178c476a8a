#pragma once

#include "platform/adkit/AdRequest.h"
#include "platform/adkit/AdSize.h"
#include "platform/adkit/HouseAdCreative.h"

#include <memory>
#include <optional>
#include <string>

namespace duet {

class BannerAdDelegate;
class HouseAdCatalog;
class ViewController;

// The model behind a banner view: its unit, the screen hosting it, its size and the
// creative it shows. The view draws creative()->image into adSize and opens
// creative()->app.link when tapped. Main thread only.
class BannerAd {
public:
    // Creatives from HouseAdCatalog::shared() unless given a catalog.
    BannerAd();
    explicit BannerAd(HouseAdCatalog& catalog);
    ~BannerAd();
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    std::string adUnitID;
    ViewController* rootViewController = nullptr;
    AdSize adSize = AdSize::banner();

    // Kept weakly: a delegate that is gone is skipped.
    void setDelegate(std::weak_ptr<BannerAdDelegate> delegate);

    // Picks the next banner creative; the delegate hears the outcome on the main queue. An
    // empty unit identifier or an invalid size fails, and a failed load leaves the banner
    // empty.
    void load(const AdRequest& request);
    // Drops the creative shown and the outcome of any load still on its way: the banner
    // stays empty until the next load.
    void cancel();
    const std::optional<HouseAdCreative>& creative() const { return creative_; }

private:
    void finish(std::optional<HouseAdCreative> creative, std::optional<Error> error);

    HouseAdCatalog& catalog_;
    std::weak_ptr<BannerAdDelegate> delegate_;
    std::optional<HouseAdCreative> creative_;
    // Lets a queued result tell whether the banner still exists.
    std::shared_ptr<BannerAd*> self_;
};

} // namespace duet
