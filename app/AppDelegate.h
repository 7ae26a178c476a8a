#pragma once

#include "platform/services/ApplicationDelegate.h"
#include "platform/services/Messaging.h"
#include "platform/services/NotificationCenterDelegate.h"

#include <functional>
#include <memory>

namespace duet {

class AppServices;
class Application;
class TrackingAuthorization;
class AppWindow; // defined by platform/ui

// The application's delegate: sets up the platform services at launch, keeps the icon
// badge in step with notifications, asks for tracking permission once the app is active
// and online, and keeps the process-wide reachable flag (Reachability::networkReachable).
// Make it with std::make_shared: the delayed tracking request holds it weakly, so a
// delegate that is gone by then asks nothing.
class AppDelegate : public ApplicationDelegate,
                    public NotificationCenterDelegate,
                    public MessagingDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // What the delegate talks to; each empty entry means the shared one. Tests hand in
    // their own, the reachability check above all.
    struct Services {
        std::function<bool()> reachabilityCheck;
        Application* application = nullptr;
        AppServices* appServices = nullptr;
        Messaging* messaging = nullptr;
        NotificationCenter* notificationCenter = nullptr;
        TrackingAuthorization* tracking = nullptr;
    };
    static constexpr double kTrackingRequestDelay = 2.0;

    AppDelegate();
    explicit AppDelegate(Services services);

    // Filled by the platform from the main storyboard.
    AppWindow* window = nullptr;

    bool didFinishLaunching(Application& application, const nlohmann::json& options) override;
    void didBecomeActive(Application& application) override;
    void willResignActive(Application& application) override;
    void didEnterBackground(Application& application) override;
    void willEnterForeground(Application& application) override;
    void willTerminate(Application& application) override;
    void didRegisterForRemoteNotifications(Application& application,
                                           const std::vector<uint8_t>& deviceToken) override;
    void didFailToRegisterForRemoteNotifications(Application& application,
                                                 const Error& error) override;
    void didReceiveRemoteNotification(Application& application, const nlohmann::json& userInfo,
                                      std::function<void(BackgroundFetchResult)> done) override;

    void didReceiveRegistrationToken(Messaging& messaging,
                                     const std::optional<std::string>& token) override;

    void willPresent(NotificationCenter& center, const Notification& notification,
                     std::function<void(NotificationOptions)> completion) override;
    void didReceiveResponse(NotificationCenter& center, const NotificationResponse& response,
                            std::function<void()> completion) override;

    // The badge rule of every notification: a "badge" entry that is an integer becomes the
    // icon's badge; anything else leaves the badge alone.
    static void updateBadge(Application& application, const nlohmann::json& userInfo);

private:
    void checkReachability();
    Application& application() const;
    AppServices& appServices() const;
    Messaging& messaging() const;
    NotificationCenter& notificationCenter() const;
    TrackingAuthorization& tracking() const;

    Services services_;
};

} // namespace duet
