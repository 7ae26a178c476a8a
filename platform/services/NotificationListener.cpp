#include "platform/services/NotificationListener.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/services/NotificationChannel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace duet {
namespace {

// The reason is taken from errno as it stands at this call, so it suits only failures of functions
// that set errno.
Error channelError(int code, const std::string& what) {
    return NotificationChannel::error(code, what + ": " + std::strerror(errno));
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

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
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
    return start(std::move(socketPath), std::move(handler), Options{});
}

Result<std::unique_ptr<NotificationListener>>
NotificationListener::start(std::filesystem::path socketPath, Handler handler, Options options) {
    if (!options.clock) options.clock = steadySeconds;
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

    UniqueFd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listening) return channelError(NotificationChannel::kSocketFailed, "socket");
    if (::bind(listening.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return channelError(NotificationChannel::kSocketFailed,
                            "Cannot listen at " + socketPath.string());
    if (::chmod(socketPath.c_str(), 0600) != 0 || ::listen(listening.get(), SOMAXCONN) != 0) {
        ::unlink(socketPath.c_str());
        return channelError(NotificationChannel::kSocketFailed,
                            "Cannot listen at " + socketPath.string());
    }
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC));
    if (!wake) {
        ::unlink(socketPath.c_str());
        return channelError(NotificationChannel::kSocketFailed, "eventfd");
    }
    return std::unique_ptr<NotificationListener>(
        new NotificationListener(std::move(socketPath), std::move(listening), std::move(wake),
                                 std::move(handler), std::move(options)));
}

NotificationListener::NotificationListener(std::filesystem::path socketPath, UniqueFd listening,
                                           UniqueFd wake, Handler handler, Options options)
    : socketPath_(std::move(socketPath)), listening_(std::move(listening)), wake_(std::move(wake)),
      handler_(std::move(handler)), options_(std::move(options)) {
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
        std::vector<pollfd> watched{{wake_.get(), POLLIN, 0}, {listening_.get(), POLLIN, 0}};
        for (const auto& sender : senders_)
            watched.push_back({sender->fd(), POLLIN, 0});
        if (::poll(watched.data(), watched.size(), pollTimeout()) < 0) {
            if (errno == EINTR) continue;
            console().line(std::string("Notification channel stopped: ") + std::strerror(errno));
            return;
        }
        if (watched[0].revents) return;
        // Only the senders polled above are served now; the newly accepted ones next turn.
        for (std::size_t i = 2; i < watched.size(); ++i)
            if (watched[i].revents) serve(*senders_[i - 2]);
        if (watched[1].revents) acceptAll();
        expire(options_.clock());
        std::erase_if(senders_, [](const auto& sender) {
            return sender->state() == IncomingMessage::State::Closed;
        });
    }
}

// Until the nearest deadline, in whole milliseconds rounded up; without senders, no limit.
int NotificationListener::pollTimeout() const {
    if (senders_.empty()) return -1;
    double nearest = senders_.front()->deadline();
    for (const auto& sender : senders_)
        nearest = std::min(nearest, sender->deadline());
    double milliseconds = std::ceil((nearest - options_.clock()) * 1000.0);
    return int(std::clamp(milliseconds, 0.0, 60'000.0));
}

void NotificationListener::acceptAll() {
    for (;;) {
        UniqueFd connection(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (connection) {
            admit(std::move(connection));
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return; // nobody else waiting (or no descriptor left; the next turn tries again)
    }
}

void NotificationListener::admit(UniqueFd connection) {
    auto message = std::make_unique<IncomingMessage>(std::move(connection),
                                                     options_.clock() + options_.messageDeadline,
                                                     NotificationChannel::kMessageLimit);
    auto uid = peerUid(message->fd());
    if (!uid || *uid != ::getuid()) {
        console().line("Notification dropped: sent by another user" +
                       (uid ? " (uid " + std::to_string(*uid) + ")" : std::string()));
        message->reply("refused: sent by another user");
        return;
    }
    if (senders_.size() >= options_.maximumSenders) {
        refuse(*message,
               "more than " + std::to_string(options_.maximumSenders) + " senders at once");
        return;
    }
    senders_.push_back(std::move(message));
}

void NotificationListener::serve(IncomingMessage& message) {
    switch (message.read()) {
    case IncomingMessage::State::Complete:
        return finish(message);
    case IncomingMessage::State::TooLong:
        refuse(message,
               "larger than " + std::to_string(NotificationChannel::kMessageLimit) + " bytes");
        message.drain();
        message.read();
        return;
    default:
        return;
    }
}

void NotificationListener::finish(IncomingMessage& message) {
    nlohmann::json userInfo;
    if (auto why = rejection(message.text(), userInfo)) {
        refuse(message, *why);
        return message.close();
    }
    mainQueue().async([handler = handler_, userInfo = std::move(userInfo)]() mutable {
        if (handler) handler(std::move(userInfo));
    });
    message.reply("ok");
    message.close();
}

void NotificationListener::refuse(IncomingMessage& message, const std::string& why) {
    console().line("Notification dropped: " + why);
    message.reply("refused: " + why);
}

// A message still coming in at its deadline is dropped, however steadily its bytes arrive.
void NotificationListener::expire(double now) {
    for (const auto& sender : senders_) {
        if (now < sender->deadline()) continue;
        if (sender->state() == IncomingMessage::State::Reading)
            refuse(*sender,
                   "not sent in full within " + secondsText(options_.messageDeadline) + " s");
        sender->close();
    }
}

} // namespace duet
