#pragma once

#include "platform/base/Error.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <sys/un.h>

namespace duet {

// The local road by which a notification reaches the running app: a Unix-domain socket in
// the app's home. A sender connects, writes one JSON user-info dictionary, closes its side
// and reads one reply line: "ok", or "refused: " and the reason. Errors use the domain
// "NotificationChannel".
class NotificationChannel {
public:
    enum Code : int {
        kNoListener = 1, // nobody listens at the socket
        kRefused = 2,    // the app read the message and dropped it
        kBadPath = 3,    // the socket path cannot be used
        kAlreadyListening = 4,
        kSocketFailed = 5,
    };
    // A user info beyond this is not a notification; the app drops it unread.
    static constexpr std::size_t kMessageLimit = 64 * 1024;

    // home/run/notifications.sock.
    static std::filesystem::path defaultSocketPath();
    static Result<sockaddr_un> address(const std::filesystem::path& socketPath);
    static Error error(int code, std::string description);
};

} // namespace duet
