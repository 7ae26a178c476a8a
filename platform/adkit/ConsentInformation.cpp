/*
 * Works out the consent status from two sources: the requirement, held in memory and set by an
 * update, and the person's choice, kept in the user defaults across runs. Each run therefore needs
 * its own update before the forms work, while a kept acceptance allows ads even before it.
 */
#include "platform/adkit/ConsentInformation.h"

#include "platform/adkit/AdKitError.h"
#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/base/UserDefaults.h"

namespace duet {
namespace {
constexpr const char* kChoiceKey = "ConsentChoice";
} // namespace

ConsentInformation& ConsentInformation::sharedInstance() {
    // Never deleted, so the reference stays valid until the process ends.
    static ConsentInformation* information = new ConsentInformation(UserDefaults::standard());
    return *information;
}

ConsentInformation::ConsentInformation(UserDefaults& settings) : settings_(settings) {}

void ConsentInformation::requestConsentInfoUpdate(
    const ConsentRequestParameters&, std::function<void(std::optional<Error>)> completion) {
    std::optional<Error> failure;
    if (settings_.boolForKey("ConsentUpdateFails")) {
        failure =
            adKitError(kAdKitConsentUpdateFailed, "The consent information could not be updated "
                                                  "(the setting ConsentUpdateFails is on)");
    } else {
        // Unset means required: the careful answer when nobody said otherwise.
        required_ =
            !settings_.objectForKey("ConsentRequired") || settings_.boolForKey("ConsentRequired");
        privacy_ = *required_ ? PrivacyOptionsRequirementStatus::Required
                              : PrivacyOptionsRequirementStatus::NotRequired;
    }
    // The new state is in place before this is queued, so the completion can read the updated
    // status.
    mainQueue().async([completion = std::move(completion), failure = std::move(failure)] {
        if (completion) completion(failure);
    });
}

ConsentStatus ConsentInformation::consentStatus() const {
    // Tested before the choice: when consent is not required, even a kept "declined" gives
    // NotRequired, and canRequestAds() is then true.
    if (required_ && !*required_) return ConsentStatus::NotRequired;
    if (choice()) return ConsentStatus::Obtained;
    return required_ ? ConsentStatus::Required : ConsentStatus::Unknown;
}

bool ConsentInformation::canRequestAds() const {
    ConsentStatus status = consentStatus();
    // Obtained only says that a choice was made, so a decline has to be ruled out here.
    return status == ConsentStatus::NotRequired ||
           (status == ConsentStatus::Obtained && choice() == true);
}

void ConsentInformation::recordChoice(bool accepted) {
    if (Status kept = settings_.set(kChoiceKey, accepted ? "accepted" : "declined"); !kept)
        console().line("Could not keep the consent choice: " + kept.error().description);
}

std::optional<bool> ConsentInformation::choice() const {
    auto kept = settings_.stringForKey(kChoiceKey);
    // Any other text counts as no choice, the same as a missing value.
    if (kept == "accepted") return true;
    if (kept == "declined") return false;
    return std::nullopt;
}

void ConsentInformation::reset() {
    settings_.removeObject(kChoiceKey);
    required_.reset();
    privacy_ = PrivacyOptionsRequirementStatus::Unknown;
}

} // namespace duet
