#pragma once

#include "platform/base/Error.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace duet {

class UserDefaults;

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, Required, NotRequired };

struct ConsentDebugSettings {
    std::vector<std::string> testDeviceIdentifiers;
};

struct ConsentRequestParameters {
    ConsentDebugSettings debugSettings;
};

// The consent state of the offline ad network. Whether consent is required comes from the
// user default "ConsentRequired" (true when unset), and "ConsentUpdateFails" makes every
// update fail, so both roads can be tried. The person's choice is kept in "ConsentChoice"
// ("accepted" or "declined"): accepted means the house ads may be shown, declined means
// none are. Main thread only.
class ConsentInformation {
public:
    // Over UserDefaults::standard().
    static ConsentInformation& sharedInstance();
    explicit ConsentInformation(UserDefaults& settings);

    // Reads the settings and calls `completion` on the main queue, with an error when the
    // update failed (the status stays as it was).
    void requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  std::function<void(std::optional<Error>)> completion);

    // Before the first update: Obtained when a choice was kept from an earlier run, else
    // Unknown.
    ConsentStatus consentStatus() const;
    PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const { return privacy_; }
    // Consent is not required, or the person accepted.
    bool canRequestAds() const;

    // The forms record the person's choice here.
    void recordChoice(bool accepted);
    std::optional<bool> choice() const;
    // Forgets the choice and the last update, as on a first run.
    void reset();

private:
    UserDefaults& settings_;
    std::optional<bool> required_; // set by a successful update
    PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
};

} // namespace duet
