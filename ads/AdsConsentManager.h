#pragma once

#include "platform/base/Error.h"

#include <functional>
#include <optional>

namespace duet {

class ConsentInformation;
class ViewController;

// The consent steps the screens take before showing ads. It holds nothing of its own: the
// state lives in the consent information. Main thread only.
class AdsConsentManager {
public:
    using Completion = std::function<void(std::optional<Error>)>;

    static AdsConsentManager& shared();
    // Over another consent information, for tests.
    explicit AdsConsentManager(ConsentInformation& information);

    // Updates the consent information (default parameters, no debug settings); on failure
    // completes with that error; otherwise loads the consent form, shows it from `from` when
    // consent is required, and completes with the form's error, if any.
    void gatherConsent(ViewController* from, Completion completion);
    bool canRequestAds() const;
    // The home screen enables its privacy settings button when this holds.
    bool isPrivacyOptionsRequired() const;
    void presentPrivacyOptionsForm(ViewController* from, Completion completion);

private:
    ConsentInformation& information_;
};

} // namespace duet
