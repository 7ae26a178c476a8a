#pragma once

#include "platform/services/SystemPrompt.h"

#include <string>

namespace duet {

// The questions the platform services ask, with their texts in one place so the dialogs
// read alike. Each takes the app's display name, which the texts mention.
class SystemPrompts {
public:
    static constexpr const char* kNotificationAuthorization = "NotificationAuthorization";
    static constexpr const char* kTrackingAuthorization = "TrackingAuthorization";
    static constexpr const char* kStoreReview = "StoreReview";

    static SystemPrompt notificationAuthorization(const std::string& appName);
    static SystemPrompt trackingAuthorization(const std::string& appName);
    // The rating dialog: "1 Star" to "5 Stars", then "Not Now".
    static SystemPrompt storeReview(const std::string& appName);
};

} // namespace duet
