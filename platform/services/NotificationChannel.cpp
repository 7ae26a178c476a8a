/*
 * Turns a socket path into the address that the listener and the sender both pass to the kernel,
 * and gives their errors one shared domain.
 */
#include "platform/services/NotificationChannel.h"

#include "platform/base/Files.h"

#include <cstring>
#include <sys/socket.h>

namespace duet {

std::filesystem::path NotificationChannel::defaultSocketPath() {
    return Files::home() / "run" / "notifications.sock";
}

Result<sockaddr_un> NotificationChannel::address(const std::filesystem::path& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = socketPath.native();
    // On Linux sun_path holds 108 bytes, so a path of 107 still fits with the terminating zero
    // that the copy below takes along.
    if (text.empty() || text.size() >= sizeof address.sun_path)
        return error(kBadPath, "The notification socket path is empty or longer than " +
                                   std::to_string(sizeof address.sun_path - 1) + " bytes: " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

Error NotificationChannel::error(int code, std::string description) {
    return Error{"NotificationChannel", code, std::move(description)};
}

} // namespace duet
