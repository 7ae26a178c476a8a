#include "ads/InterstitialLoader.h"

#include "ads/AdUnitIDs.h"
#include "ads/AdsConsentManager.h"
#include "platform/adkit/AdRequest.h"
#include "platform/adkit/InterstitialAd.h"

namespace duet {

void InterstitialLoader::load(std::function<void(std::shared_ptr<InterstitialAd>)> loaded) {
    if (!AdsConsentManager::shared().canRequestAds()) return;
    InterstitialAd::load(AdUnitIDs::interstitial(), AdRequest(),
                         [loaded = std::move(loaded)](std::shared_ptr<InterstitialAd> ad,
                                                      const std::optional<Error>& error) {
                             // Consent withdrawn while it loaded: the ad is not kept.
                             if (ad && !error && AdsConsentManager::shared().canRequestAds())
                                 loaded(std::move(ad));
                         });
}

} // namespace duet
