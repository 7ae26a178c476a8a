/*
 * Builds the wording and buttons of three dialogs as plain SystemPrompt values: a fixed id, a
 * title, a message and a list of buttons. Nothing here shows a dialog or stores an answer. The app
 * name is joined into the texts on each call, so the functions keep no state and may be called in
 * any order.
 */
#include "platform/services/SystemPrompts.h"

namespace duet {

using Style = PromptAction::Style;

SystemPrompt SystemPrompts::notificationAuthorization(const std::string& appName) {
    return {kNotificationAuthorization,
            "Allow " + appName + " to send you notifications?",
            "Notifications may show alerts, play sounds and put a count on " + appName +
                "'s icon. " + appName + " remembers your answer.",
            {{"Don't Allow", Style::Cancel}, {"Allow", Style::Default}}};
}

// TrackingAuthorization::request hands over the title "Allow" together with this prompt, so the
// button and that string have to change together.
SystemPrompt SystemPrompts::trackingAuthorization(const std::string& appName) {
    return {kTrackingAuthorization,
            "Allow " + appName +
                " to track your activity across other companies' apps and "
                "websites?",
            "Your answer decides whether ads in " + appName +
                " may be chosen using data from other companies. The ads " + appName +
                " shows today are stored in the app and use no such data. " + appName +
                " remembers your answer.",
            {{"Ask App Not to Track", Style::Cancel}, {"Allow", Style::Default}}};
}

// The star buttons come first and in rising order, so a button's index is its stars less one ("3
// Stars" is at index 2). "Not Now" comes last and is the one button with the Cancel style.
SystemPrompt SystemPrompts::storeReview(const std::string& appName) {
    return {kStoreReview,
            "Enjoying " + appName + "?",
            "Choose how many stars you would give " + appName +
                ". Your rating is kept on this computer.",
            {{"1 Star", Style::Default},
             {"2 Stars", Style::Default},
             {"3 Stars", Style::Default},
             {"4 Stars", Style::Default},
             {"5 Stars", Style::Default},
             {"Not Now", Style::Cancel}}};
}

} // namespace duet
