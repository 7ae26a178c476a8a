/*
 * Receives messages from local senders on a thread of its own, one connection at a time, and
 * answers each before closing it. start() prepares the folder, the socket and an eventfd, and only
 * then does the constructor begin the thread, which sleeps in poll() on both descriptors. A
 * message that passes the checks is queued for the main thread, so the reply "ok" means queued,
 * not yet handled. The destructor writes to the eventfd, joins the thread and removes the socket
 * file, in that order.
 */
#include "platform/services/NotificationListener.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/services/NotificationChannel.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>

namespace duet {
namespace {

// A sender gets this long, in real seconds, to finish its message; the channel serves one
// sender at a time.
constexpr int kReadTimeoutSeconds = 2;
// What is read and thrown away of an oversized message, so its sender still gets the reply.
constexpr std::size_t kDrainLimit = 16 * 1024 * 1024;

// The reason is taken from errno as it stands at this call, so it suits only failures of functions
// that set errno.
Error channelError(int code, const std::string& what) {
    return NotificationChannel::error(code, what + ": " + std::strerror(errno));
}

void reply(int connection, const std::string& text) {
    // With MSG_NOSIGNAL a sender that has already gone costs a failed send() instead of a SIGPIPE,
    // which by default would end the app.
    std::string line = text + "\n";
    ::send(connection, line.data(), line.size(), MSG_NOSIGNAL);
}

// Reads up to one byte past the limit, so "too long" can be told from "exactly the limit".
std::string readMessage(int connection) {
    std::string message;
    char buffer[8192];
    // At exactly 65536 bytes the loop reads once more, and it stops above that. As one read brings
    // up to 8192 bytes, the result can reach 73728.
    while (message.size() <= NotificationChannel::kMessageLimit) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        // End of stream, timeout and error all end the reading alike. An object cut short by a
        // timeout then fails to parse in rejection().
        if (n <= 0) break;
        message.append(buffer, std::size_t(n));
    }
    return message;
}

void drain(int connection) {
    char buffer[8192];
    std::size_t thrown = 0;
    // The receive timeout set in serve() applies here too, so a sender that falls silent ends the
    // loop, and one that keeps writing is cut off at about 16 MiB.
    while (thrown < kDrainLimit) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        thrown += std::size_t(n);
    }
}

std::optional<uid_t> peerUid(int connection) {
    // The kernel records these credentials when the peer connects, so nothing written into the
    // message can change them.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

} // namespace

std::optional<std::string> NotificationListener::rejection(const std::string& message,
                                                           nlohmann::json& userInfo) {
    // The size comes first: an oversized message was read only in part, and parsing it would blame
    // its JSON instead of its length.
    if (message.size() > NotificationChannel::kMessageLimit)
        return "larger than " + std::to_string(NotificationChannel::kMessageLimit) + " bytes";
    try {
        userInfo = nlohmann::json::parse(message);
    } catch (const nlohmann::json::exception& e) {
        return std::string("malformed JSON (") + e.what() + ")";
    }
    // Arrays, strings and numbers are valid JSON too and get this far, so userInfo may hold one of
    // them. Use it only when no reason is returned.
    if (!userInfo.is_object()) return "not a JSON object";
    return std::nullopt;
}

Status NotificationListener::clearStaleSocket(const std::filesystem::path& socketPath) {
    struct stat info {};
    // lstat() looks at the entry itself, so a symbolic link counts as something that is not a
    // socket, even when it points to one.
    if (::lstat(socketPath.c_str(), &info) != 0) return success();
    if (!S_ISSOCK(info.st_mode))
        return NotificationChannel::error(NotificationChannel::kBadPath,
                                          "Something that is not a socket is in the way at " +
                                              socketPath.string());
    auto address = NotificationChannel::address(socketPath);
    if (!address) return address.error();
    // bind() fails while a file exists at the path, so a dead socket must go first. Connecting
    // tells the two apart: it succeeds only if a process is still listening.
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (probe &&
        ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0)
        return NotificationChannel::error(NotificationChannel::kAlreadyListening,
                                          "Another Duet is already listening at " +
                                              socketPath.string());
    // Left behind by an app that ended without cleaning up.
    ::unlink(socketPath.c_str());
    return success();
}

Result<std::unique_ptr<NotificationListener>>
NotificationListener::start(std::filesystem::path socketPath, Handler handler) {
    // Checked before the disk is touched, so a path that is too long leaves no folder behind.
    auto address = NotificationChannel::address(socketPath);
    if (!address) return address.error();
    std::error_code ec;
    std::filesystem::create_directories(socketPath.parent_path(), ec);
    // The folder is ours alone, so nobody else can even reach the socket or swap it.
    if (ec || ::chmod(socketPath.parent_path().c_str(), 0700) != 0)
        return NotificationChannel::error(NotificationChannel::kBadPath,
                                          "Cannot prepare the folder " +
                                              socketPath.parent_path().string());
    if (Status cleared = clearStaleSocket(socketPath); !cleared) return cleared.error();

    UniqueFd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listening) return channelError(NotificationChannel::kSocketFailed, "socket");
    if (::bind(listening.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return channelError(NotificationChannel::kSocketFailed,
                            "Cannot listen at " + socketPath.string());
    // No sender can connect before listen(), so the mode is narrowed first. The file exists from
    // bind() onwards, which is why the failure paths from here on unlink it.
    if (::chmod(socketPath.c_str(), 0600) != 0 || ::listen(listening.get(), 8) != 0) {
        ::unlink(socketPath.c_str());
        return channelError(NotificationChannel::kSocketFailed,
                            "Cannot listen at " + socketPath.string());
    }
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC));
    if (!wake) {
        ::unlink(socketPath.c_str());
        return channelError(NotificationChannel::kSocketFailed, "eventfd");
    }
    return std::unique_ptr<NotificationListener>(new NotificationListener(
        std::move(socketPath), std::move(listening), std::move(wake), std::move(handler)));
}

NotificationListener::NotificationListener(std::filesystem::path socketPath, UniqueFd listening,
                                           UniqueFd wake, Handler handler)
    : socketPath_(std::move(socketPath)), listening_(std::move(listening)), wake_(std::move(wake)),
      handler_(std::move(handler)) {
    // Started in the body, when the members that run() and serve() read are all set.
    thread_ = std::thread([this] { run(); });
}

NotificationListener::~NotificationListener() {
    // The eventfd stays readable once written, so the request is not lost if the thread is busy in
    // serve(); the join then waits for that connection to finish. The descriptors close after the
    // join, when the thread no longer uses them.
    uint64_t one = 1;
    if (::write(wake_.get(), &one, sizeof one) < 0)
        console().line("Notification channel: could not wake the listener thread");
    thread_.join();
    ::unlink(socketPath_.c_str());
}

void NotificationListener::run() {
    for (;;) {
        pollfd watched[2] = {{listening_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            console().line(std::string("Notification channel stopped: ") + std::strerror(errno));
            return;
        }
        // Looked at before the listening socket, so a stop wins over senders still waiting to be
        // accepted.
        if (watched[1].revents) return;
        UniqueFd connection(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (connection) serve(connection.get());
    }
}

void NotificationListener::serve(int connection) {
    auto uid = peerUid(connection);
    if (!uid || *uid != ::getuid()) {
        console().line("Notification dropped: sent by another user" +
                       (uid ? " (uid " + std::to_string(*uid) + ")" : std::string()));
        reply(connection, "refused: sent by another user");
        return;
    }
    timeval timeout{kReadTimeoutSeconds, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string message = readMessage(connection);
    nlohmann::json userInfo;
    if (auto why = rejection(message, userInfo)) {
        console().line("Notification dropped: " + *why);
        reply(connection, "refused: " + *why);
        ::shutdown(connection, SHUT_WR);
        // Closing a Unix socket with unread data can give the sender a connection reset instead of
        // the reply. The reply is therefore ended first and the rest of the message read away.
        drain(connection);
        return;
    }
    // Captures a copy of the handler and not this, so a queued message can still be delivered
    // after the listener is destroyed.
    mainQueue().async([handler = handler_, userInfo = std::move(userInfo)]() mutable {
        if (handler) handler(std::move(userInfo));
    });
    reply(connection, "ok");
}

} // namespace duet
