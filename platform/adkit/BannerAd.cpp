#include "platform/adkit/BannerAd.h"

#include "platform/adkit/AdKitError.h"
#include "platform/adkit/BannerAdDelegate.h"
#include "platform/adkit/HouseAdCatalog.h"
#include "platform/base/MainQueue.h"

namespace duet {

BannerAd::BannerAd() : BannerAd(HouseAdCatalog::shared()) {}

BannerAd::BannerAd(HouseAdCatalog& catalog)
    : catalog_(catalog), self_(std::make_shared<BannerAd*>(this)) {}

// A result still in the queue holds its own reference to the cell, so it finds null there instead
// of a dangling pointer.
BannerAd::~BannerAd() {
    *self_ = nullptr;
}

void BannerAd::setDelegate(std::weak_ptr<BannerAdDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void BannerAd::load(const AdRequest&) {
    if (adUnitID.empty())
        return finish(std::nullopt,
                      adKitError(kAdKitNoUnit, "No banner ad unit is configured, so no ad"));
    if (!adSize.isValid())
        return finish(std::nullopt, adKitError(kAdKitInvalidSize, "The banner has no area to "
                                                                  "show an ad in"));
    auto creative = catalog_.next(HouseAdFormat::Banner);
    if (!creative) return finish(std::nullopt, creative.error());
    finish(std::move(*creative), std::nullopt);
}

void BannerAd::cancel() {
    // A queued outcome holds the old handle, which now leads nowhere.
    *self_ = nullptr;
    self_ = std::make_shared<BannerAd*>(this);
    creative_.reset();
}

void BannerAd::finish(std::optional<HouseAdCreative> creative, std::optional<Error> error) {
    mainQueue().async([self = self_, creative = std::move(creative), error = std::move(error)] {
        BannerAd* banner = *self;
        if (!banner) return;
        // Stored before the delegate is called, so the callback can read creative(); on failure
        // this is empty and drops the previous creative.
        banner->creative_ = creative;
        auto delegate = banner->delegate_.lock();
        if (!delegate) return;
        if (error)
            delegate->didFailToReceiveAd(*banner, *error);
        else
            delegate->didReceiveAd(*banner);
    });
}

} // namespace duet
