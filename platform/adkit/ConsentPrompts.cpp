/*
 * Puts the app's name into the texts of two prompts that share one paragraph about the ads. The
 * button titles also serve as keys: ConsentForm compares the chosen title with the same constants,
 * so replacing one here with a literal of different wording would leave that button unrecognised.
 */
#include "platform/adkit/ConsentPrompts.h"

namespace duet {
namespace {

using Style = PromptAction::Style;

std::string aboutTheAds(const std::string& appName) {
    return appName + " is free thanks to ads for other apps by its maker. The ads are stored in "
                     "the app: showing them contacts no ad network and shares nothing about "
                     "you, your computer or your photos.";
}

} // namespace

SystemPrompt ConsentPrompts::consentForm(const std::string& appName) {
    return {kConsentForm,
            "Ads in " + appName + " and your privacy",
            aboutTheAds(appName) + " If you decline, " + appName +
                " shows no ads. You can change your choice at any time with the privacy "
                "settings button on the home screen.",
            {{kDecline, Style::Cancel}, {kAccept, Style::Default}}};
}

SystemPrompt ConsentPrompts::privacyOptions(const std::string& appName,
                                            std::optional<bool> accepted) {
    // The empty case is tested first, because reading the value of an empty optional is undefined.
    std::string now = !accepted   ? "You have not chosen yet."
                      : *accepted ? "You accepted these ads."
                                  : "You turned these ads off.";
    return {
        kPrivacyOptions,
        "Privacy Settings",
        aboutTheAds(appName) + " " + now,
        {{kShowAds, Style::Default}, {kTurnOffAds, Style::Destructive}, {"Cancel", Style::Cancel}}};
}

} // namespace duet
