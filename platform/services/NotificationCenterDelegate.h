#pragma once

#include "platform/services/Notification.h"
#include "platform/services/NotificationOptions.h"

#include <functional>

namespace duet {

class NotificationCenter;

// The app's say in notifications. Each callback must call its completion once.
class NotificationCenterDelegate {
public:
    virtual ~NotificationCenterDelegate() = default;
    // A notification arrived while the app is in the foreground: how should it be shown?
    virtual void willPresent(NotificationCenter& center, const Notification& notification,
                             std::function<void(NotificationOptions)> completion) = 0;
    // The person opened or dismissed a shown notification.
    virtual void didReceiveResponse(NotificationCenter& center,
                                    const NotificationResponse& response,
                                    std::function<void()> completion) = 0;
};

} // namespace duet
