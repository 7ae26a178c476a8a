#pragma once

#include "platform/services/ApplicationDelegate.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace duet {

class Messaging;
class NotificationCenter;
class NotificationListener;

// The platform's numbering.
enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

// The application object: its life-cycle events (driven by the window system, or by
// duet-cli without one) passed to the delegate, the icon badge, and the registration for
// remote notifications, which here means listening on the local notification channel.
// Main thread only, like the phone's.
class Application {
public:
    struct Configuration {
        std::filesystem::path notificationSocket;         // empty: the home's default
        NotificationCenter* notificationCenter = nullptr; // null: the current one
        Messaging* messaging = nullptr;                   // null: the shared one
    };
    using BadgeObserver = std::function<void(int badge)>;

    static Application& shared();
    Application();
    explicit Application(Configuration configuration);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application keeps its delegate for its whole life, as the platform does.
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }

    // Life-cycle events. Becoming active while already active is not a new activation (the
    // window system may repeat itself), so it is ignored.
    bool finishLaunching(const nlohmann::json& launchOptions = nlohmann::json::object());
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    ApplicationState state() const { return state_; }

    int applicationIconBadgeNumber() const { return badge_; }
    // Observers hear of each change at once (the window shows it in its title).
    void setApplicationIconBadgeNumber(int badge);
    std::size_t addBadgeObserver(BadgeObserver observer);
    void removeBadgeObserver(std::size_t token);

    // Starts listening on the local channel; the delegate hears the outcome on the main
    // queue, and on success the messaging service gets the device token.
    void registerForRemoteNotifications();
    void unregisterForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return listener_ != nullptr; }

    // A remote notification for the running app: the delegate's fetch callback, and in the
    // foreground the notification centre's presentation as well.
    void receiveRemoteNotification(nlohmann::json userInfo,
                                   std::function<void(BackgroundFetchResult)> done = {});

private:
    NotificationCenter& notificationCenter() const;
    Messaging& messaging() const;
    void deliverRegistration(std::vector<uint8_t> deviceToken);

    Configuration configuration_;
    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    int badge_ = 0;
    std::map<std::size_t, BadgeObserver> badgeObservers_;
    std::size_t nextObserver_ = 1;
    std::unique_ptr<NotificationListener> listener_;
    // Lets queued work tell whether this application still exists.
    std::shared_ptr<Application*> self_;
};

} // namespace duet
