/*
 * Forwards the consent questions to the ConsentInformation it was built over, and chains the
 * update and the form so that the caller sees one completion.
 */
#include "ads/AdsConsentManager.h"

#include "platform/adkit/ConsentForm.h"
#include "platform/adkit/ConsentInformation.h"

namespace duet {

AdsConsentManager& AdsConsentManager::shared() {
    // Created on first use and never deleted, so the reference stays valid even while other
    // statics are destroyed at exit.
    static AdsConsentManager* manager = new AdsConsentManager(ConsentInformation::sharedInstance());
    return *manager;
}

AdsConsentManager::AdsConsentManager(ConsentInformation& information) : information_(information) {}

void AdsConsentManager::gatherConsent(ViewController* from, Completion completion) {
    // The callback keeps `this` and `from` as plain pointers, so both must still exist when the
    // update answers.
    information_.requestConsentInfoUpdate(
        ConsentRequestParameters{},
        [this, from, completion = std::move(completion)](std::optional<Error> error) mutable {
            if (error) {
                if (completion) completion(error);
                return;
            }
            // The completion moves on to the form step, which now owns it; the lambda is mutable
            // to allow that move.
            ConsentForm::loadAndPresentIfRequired(information_, from, std::move(completion));
        });
}

bool AdsConsentManager::canRequestAds() const {
    return information_.canRequestAds();
}

bool AdsConsentManager::isPrivacyOptionsRequired() const {
    return information_.privacyOptionsRequirementStatus() ==
           PrivacyOptionsRequirementStatus::Required;
}

void AdsConsentManager::presentPrivacyOptionsForm(ViewController* from, Completion completion) {
    ConsentForm::presentPrivacyOptionsForm(information_, from, std::move(completion));
}

} // namespace duet
