#pragma once

#include "platform/base/Error.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace duet {

// Sends one notification to the app listening on the local channel (duet-cli notify).
class NotificationSender {
public:
    // Succeeds when the app accepted the user info; kNoListener when no app listens there.
    static Status send(const std::filesystem::path& socketPath, const nlohmann::json& userInfo);
    // The bytes as given, for a user info written by hand (duet-cli notify --json).
    static Status sendText(const std::filesystem::path& socketPath, const std::string& text);
};

} // namespace duet
