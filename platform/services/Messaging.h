#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace duet {

class Messaging;

class MessagingDelegate {
public:
    virtual ~MessagingDelegate() = default;
    // A new registration token, or nothing when the app is no longer registered.
    virtual void didReceiveRegistrationToken(Messaging&, const std::optional<std::string>&) {}
};

// The push-messaging stand-in of the app services: it turns the device token of the remote
// registration into the registration token a sender addresses, and tells its delegate.
// Main thread only.
class Messaging {
public:
    static Messaging& messaging();

    // Kept weakly: a delegate that is gone is skipped.
    void setDelegate(std::weak_ptr<MessagingDelegate> delegate);
    std::shared_ptr<MessagingDelegate> delegate() const { return delegate_.lock(); }

    // The application hands over its device token after registering; the registration
    // token is its hexadecimal spelling.
    void setDeviceToken(const std::vector<uint8_t>& deviceToken);
    const std::optional<std::string>& registrationToken() const { return token_; }

private:
    std::weak_ptr<MessagingDelegate> delegate_;
    std::optional<std::string> token_;
};

} // namespace duet
