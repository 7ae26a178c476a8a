#pragma once

#include "platform/base/Error.h"
#include "platform/services/IncomingMessage.h"
#include "platform/services/UniqueFd.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace duet {

// The app's end of the local notification channel. The socket lives in a folder only the
// user may enter, is itself mode 0600, and every connection's peer must run as this user
// (SO_PEERCRED), so no other account can set the app's badge. Messages are read on a thread
// of the listener's own; each accepted user info is handed to the handler on the main
// queue. A message that is too long, malformed, not a JSON object or not sent in full by
// its deadline gets one console line and is dropped.
//
// Senders are served side by side, each reading only what has arrived: a sender that is
// slow, trickles its message or sends nothing at all holds up nobody else, and the deadline
// counts from its connection, not from its last byte.
class NotificationListener {
public:
    using Handler = std::function<void(nlohmann::json userInfo)>;

    struct Options {
        // Seconds a sender has, from connecting, to send its whole message.
        double messageDeadline = 2.0;
        // The listener's time in seconds; a steady clock unless a test drives it.
        std::function<double()> clock;
        // Senders served at once; one more is answered "refused" at once.
        std::size_t maximumSenders = 32;
    };

    // Fails when the path is too long, another app already listens there, or something
    // that is not a socket sits at the path (it is left alone).
    static Result<std::unique_ptr<NotificationListener>> start(std::filesystem::path socketPath,
                                                               Handler handler);
    static Result<std::unique_ptr<NotificationListener>> start(std::filesystem::path socketPath,
                                                               Handler handler, Options options);
    // Stops the thread and removes the socket.
    ~NotificationListener();
    NotificationListener(const NotificationListener&) = delete;
    NotificationListener& operator=(const NotificationListener&) = delete;

    const std::filesystem::path& socketPath() const { return socketPath_; }

    // Why a message is dropped, or nothing when it is a user info to deliver.
    static std::optional<std::string> rejection(const std::string& message,
                                                nlohmann::json& userInfo);

private:
    NotificationListener(std::filesystem::path socketPath, UniqueFd listening, UniqueFd wake,
                         Handler handler, Options options);
    static Status clearStaleSocket(const std::filesystem::path& socketPath);
    void run();
    int pollTimeout() const;
    void acceptAll();
    void admit(UniqueFd connection);
    void serve(IncomingMessage& message);
    void finish(IncomingMessage& message);
    void refuse(IncomingMessage& message, const std::string& why);
    void expire(double now);

    std::filesystem::path socketPath_;
    UniqueFd listening_;
    UniqueFd wake_;
    Handler handler_;
    Options options_;
    // Touched only by the listener's thread.
    std::vector<std::unique_ptr<IncomingMessage>> senders_;
    std::thread thread_;
};

} // namespace duet
