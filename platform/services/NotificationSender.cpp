/*
 * Delivers one JSON text to the listening app and turns the answer into a Status. It connects,
 * writes everything, shuts down its writing side and reads until the app closes. The shutdown
 * marks the end of the message; without it the app would keep waiting for more while this side
 * waits for the reply.
 */
#include "platform/services/NotificationSender.h"

#include "platform/services/NotificationChannel.h"
#include "platform/services/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>

namespace duet {
namespace {

// How long the app may take to read and answer, in real seconds; it answers at once.
constexpr int kReplyTimeoutSeconds = 5;

Error socketError(const std::string& what) {
    return NotificationChannel::error(NotificationChannel::kSocketFailed,
                                      what + ": " + std::strerror(errno));
}

Status sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, so each round continues from where the last one
        // stopped.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // The app stops reading a message that is too long and answers why; the answer is
        // still worth reading.
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return success();
        if (n <= 0) return socketError("Could not send the notification");
        sent += std::size_t(n);
    }
    return success();
}

std::string readReply(int fd) {
    std::string reply;
    char buffer[512];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        // Checked before appending, so a reply can grow to 4096 + 512 = 4608 bytes at most.
        if (n <= 0 || reply.size() > 4096) break;
        reply.append(buffer, std::size_t(n));
    }
    // The app ends its line with a newline; "ok\n" must become "ok" to match in sendText().
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
        reply.pop_back();
    return reply;
}

} // namespace

Status NotificationSender::send(const std::filesystem::path& socketPath,
                                const nlohmann::json& userInfo) {
    // dump() throws if a string in the user info is not valid UTF-8.
    return sendText(socketPath, userInfo.dump());
}

Status NotificationSender::sendText(const std::filesystem::path& socketPath,
                                    const std::string& text) {
    auto address = NotificationChannel::address(socketPath);
    if (!address) return address.error();
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return socketError("Could not make a socket");
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        // ENOENT means there is no socket file, ECONNREFUSED that one exists but nobody listens at
        // it.
        if (errno == ENOENT || errno == ECONNREFUSED)
            return NotificationChannel::error(NotificationChannel::kNoListener,
                                              "No Duet app is listening for notifications at " +
                                                  socketPath.string() + "; start duet first");
        return socketError("Could not reach " + socketPath.string());
    }
    timeval timeout{kReplyTimeoutSeconds, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (Status sent = sendAll(fd.get(), text); !sent) return sent;
    ::shutdown(fd.get(), SHUT_WR);
    std::string reply = readReply(fd.get());
    if (reply == "ok") return success();
    // A timeout and a connection closed without a word both leave the reply empty, and both are
    // reported as kRefused.
    if (reply.empty()) reply = "no answer from the app";
    return NotificationChannel::error(NotificationChannel::kRefused,
                                      "The app did not take the notification: " + reply);
}

} // namespace duet
