/*
 * Spells the device token as lowercase hexadecimal text, keeps it as the registration token and
 * tells the delegate on every call, even if the token is the same as before.
 */
#include "platform/services/Messaging.h"

namespace duet {

Messaging& Messaging::messaging() {
    static Messaging* shared = new Messaging();
    return *shared;
}

void Messaging::setDelegate(std::weak_ptr<MessagingDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void Messaging::setDeviceToken(const std::vector<uint8_t>& deviceToken) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : deviceToken) {
        // The high half comes first and zeros are kept, so byte 10 gives "0a".
        hex += digits[byte >> 4];
        hex += digits[byte & 0xf];
    }
    token_ = hex.empty() ? std::nullopt : std::optional<std::string>(hex);
    if (auto delegate = delegate_.lock()) delegate->didReceiveRegistrationToken(*this, token_);
}

} // namespace duet
