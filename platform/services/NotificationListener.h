#pragma once

#include "platform/base/Error.h"
#include "platform/services/UniqueFd.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

namespace duet {

// The app's end of the local notification channel. The socket lives in a folder only the
// user may enter, is itself mode 0600, and every connection's peer must run as this user
// (SO_PEERCRED), so no other account can set the app's badge. Messages are read on a thread
// of the listener's own; each accepted user info is handed to the handler on the main
// queue. A message that is too long, malformed or not a JSON object gets one console line
// and is dropped.
class NotificationListener {
public:
    using Handler = std::function<void(nlohmann::json userInfo)>;

    // Fails when the path is too long, another app already listens there, or something
    // that is not a socket sits at the path (it is left alone).
    static Result<std::unique_ptr<NotificationListener>> start(std::filesystem::path socketPath,
                                                               Handler handler);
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
                         Handler handler);
    static Status clearStaleSocket(const std::filesystem::path& socketPath);
    void run();
    void serve(int connection);

    std::filesystem::path socketPath_;
    UniqueFd listening_;
    UniqueFd wake_;
    Handler handler_;
    std::thread thread_;
};

} // namespace duet
