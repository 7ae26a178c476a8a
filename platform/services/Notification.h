#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace duet {

// A notification as it reaches the app: an identifier and the sender's user-info
// dictionary ("badge", "title", "body" and whatever else the sender put in).
struct Notification {
    std::string identifier;
    nlohmann::json userInfo = nlohmann::json::object();
};

// What the person did with a shown notification.
struct NotificationResponse {
    static constexpr const char* kDefaultAction = "default";
    static constexpr const char* kDismissAction = "dismiss";

    Notification notification;
    std::string actionIdentifier = kDefaultAction;
};

} // namespace duet
