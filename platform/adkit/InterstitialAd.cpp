/*
 * Picks a full-screen creative at once and hands the finished ad over on the main queue.
 * Presenting then marks the ad as used, announces it to the delegate and passes the creative to
 * the installed presenter, whose answer becomes the dismissal or failure callback. The callbacks
 * hold a strong reference, so the ad lives until its outcome is delivered.
 */
#include "platform/adkit/InterstitialAd.h"

#include "platform/adkit/AdKitError.h"
#include "platform/adkit/FullScreenAdPresenter.h"
#include "platform/adkit/FullScreenContentDelegate.h"
#include "platform/adkit/HouseAdCatalog.h"
#include "platform/base/MainQueue.h"

namespace duet {

InterstitialAd::InterstitialAd(std::string adUnitID, HouseAdCreative creative)
    : adUnitID_(std::move(adUnitID)), creative_(std::move(creative)) {}

void InterstitialAd::load(const std::string& adUnitID, const AdRequest& request,
                          LoadCompletion completion) {
    load(adUnitID, request, HouseAdCatalog::shared(), std::move(completion));
}

void InterstitialAd::load(const std::string& adUnitID, const AdRequest&, HouseAdCatalog& catalog,
                          LoadCompletion completion) {
    std::shared_ptr<InterstitialAd> ad;
    std::optional<Error> error;
    // Refused before the catalog is asked, so an empty identifier does not use up an app's turn.
    if (adUnitID.empty()) {
        error = adKitError(kAdKitNoUnit, "No full-screen ad unit is configured, so no ad");
    } else if (auto creative = catalog.next(HouseAdFormat::Interstitial); !creative) {
        error = creative.error();
    } else {
        // The private constructor is out of make_shared's reach; the shared ownership set up here
        // is what shared_from_this() relies on later.
        ad.reset(new InterstitialAd(adUnitID, std::move(*creative)));
    }
    mainQueue().async([completion = std::move(completion), ad, error] {
        if (completion) completion(ad, error);
    });
}

void InterstitialAd::setFullScreenContentDelegate(
    std::weak_ptr<FullScreenContentDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void InterstitialAd::fail(const Error& error) {
    mainQueue().async([self = shared_from_this(), error] {
        if (auto delegate = self->delegate_.lock())
            delegate->didFailToPresentFullScreenContentWithError(*self, error);
    });
}

void InterstitialAd::present(ViewController* from) {
    if (shown_)
        return fail(adKitError(kAdKitAdAlreadyShown,
                               "This full-screen ad was already shown; load a new one"));
    // Set before any outside code runs, so a present() made from the delegate's callback fails. It
    // stays set when the presenter reports an error, so that ad cannot be tried again.
    shown_ = true;
    if (auto delegate = delegate_.lock()) delegate->adWillPresentFullScreenContent(*this);
    fullScreenAdPresenter().present(
        from, creative_, [self = shared_from_this()](std::optional<Error> error) {
            // Looked up only now, so a delegate set while the ad was open is the one that hears.
            auto delegate = self->delegate_.lock();
            if (!delegate) return;
            if (error)
                delegate->didFailToPresentFullScreenContentWithError(*self, *error);
            else
                delegate->adDidDismissFullScreenContent(*self);
        });
}

} // namespace duet
