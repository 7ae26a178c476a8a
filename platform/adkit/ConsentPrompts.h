#pragma once

#include "platform/services/SystemPrompt.h"

#include <optional>
#include <string>

namespace duet {

// The texts of the consent form and the privacy-options form.
class ConsentPrompts {
public:
    static constexpr const char* kConsentForm = "ConsentForm";
    static constexpr const char* kPrivacyOptions = "PrivacyOptions";
    static constexpr const char* kAccept = "Accept";
    static constexpr const char* kDecline = "Decline";
    static constexpr const char* kShowAds = "Show Ads";
    static constexpr const char* kTurnOffAds = "Turn Off Ads";

    static SystemPrompt consentForm(const std::string& appName);
    // The message names the choice in force (none yet, accepted or declined).
    static SystemPrompt privacyOptions(const std::string& appName, std::optional<bool> accepted);
};

} // namespace duet
