#include "app/AppDelegate.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/net/Reachability.h"
#include "platform/services/AppServices.h"
#include "platform/services/Application.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/TrackingAuthorization.h"

#include <limits>

namespace duet {

AppDelegate::AppDelegate() : AppDelegate(Services{}) {}

AppDelegate::AppDelegate(Services services) : services_(std::move(services)) {
    // Filling in the default here lets checkReachability call the function without testing for an
    // empty one.
    if (!services_.reachabilityCheck)
        services_.reachabilityCheck = [] { return Reachability().isReachable(); };
}

// This and the accessors below return a reference to an object they don't own, so whatever is
// handed in must outlive its use by the delegate.
Application& AppDelegate::application() const {
    return services_.application ? *services_.application : Application::shared();
}
AppServices& AppDelegate::appServices() const {
    return services_.appServices ? *services_.appServices : AppServices::shared();
}
Messaging& AppDelegate::messaging() const {
    return services_.messaging ? *services_.messaging : Messaging::messaging();
}
NotificationCenter& AppDelegate::notificationCenter() const {
    return services_.notificationCenter ? *services_.notificationCenter
                                        : NotificationCenter::current();
}
TrackingAuthorization& AppDelegate::tracking() const {
    return services_.tracking ? *services_.tracking : TrackingAuthorization::shared();
}

void AppDelegate::checkReachability() {
    Reachability::setNetworkReachable(services_.reachabilityCheck());
}

bool AppDelegate::didFinishLaunching(Application& application, const nlohmann::json&) {
    checkReachability();
    appServices().configure();
    // weak_from_this() is empty until a shared_ptr owns this object, so this registration can't
    // move into the constructor.
    messaging().setDelegate(weak_from_this());
    notificationCenter().setDelegate(weak_from_this());
    // The answer is ignored: registration for remote notifications goes ahead whatever the person
    // chooses.
    notificationCenter().requestAuthorization(
        NotificationOptions::badge() | NotificationOptions::sound() | NotificationOptions::alert(),
        [](bool, std::optional<Error>) {});
    application.registerForRemoteNotifications();
    return true;
}

void AppDelegate::didBecomeActive(Application& application) {
    checkReachability();
    // Tests the value measured just above. Offline, no request is scheduled, and a later
    // activation gets another chance.
    if (Reachability::networkReachable()) {
        mainQueue().after(kTrackingRequestDelay, [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->tracking().request([](TrackingAuthorizationStatus) {});
        });
    }
    // Outside the network test, so an activation clears the badge offline too.
    application.setApplicationIconBadgeNumber(0);
}

void AppDelegate::willResignActive(Application&) {}
void AppDelegate::didEnterBackground(Application&) {}
void AppDelegate::willEnterForeground(Application&) {}
void AppDelegate::willTerminate(Application&) {}

// The token reaches the messaging service by itself; the app has no use for it.
void AppDelegate::didRegisterForRemoteNotifications(Application&, const std::vector<uint8_t>&) {}

void AppDelegate::didFailToRegisterForRemoteNotifications(Application&, const Error& error) {
    console().line("Failed to register for remote notifications: " + error.toString());
}

void AppDelegate::didReceiveRemoteNotification(Application& application,
                                               const nlohmann::json& userInfo,
                                               std::function<void(BackgroundFetchResult)> done) {
    // The badge is set first because `done` reports the work as finished; NewData is reported even
    // when the payload changed nothing.
    updateBadge(application, userInfo);
    done(BackgroundFetchResult::NewData);
}

void AppDelegate::didReceiveRegistrationToken(Messaging&, const std::optional<std::string>&) {}

void AppDelegate::willPresent(NotificationCenter&, const Notification& notification,
                              std::function<void(NotificationOptions)> completion) {
    // This callback brings no Application, so the accessor supplies it.
    updateBadge(application(), notification.userInfo);
    completion(NotificationOptions::badge() | NotificationOptions::sound() |
               NotificationOptions::alert());
}

void AppDelegate::didReceiveResponse(NotificationCenter&, const NotificationResponse& response,
                                     std::function<void()> completion) {
    updateBadge(application(), response.notification.userInfo);
    completion();
}

void AppDelegate::updateBadge(Application& application, const nlohmann::json& userInfo) {
    if (!userInfo.is_object()) return;
    auto badge = userInfo.find("badge");
    if (badge == userInfo.end()) return;
    if (!badge->is_number_integer()) {
        console().line("Notification badge ignored: " + badge->dump() + " is not an integer");
        return;
    }
    // A count the icon cannot hold would wrap into a wrong one.
    if (badge->is_number_unsigned()
            ? badge->get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
            : (badge->get<int64_t>() > std::numeric_limits<int>::max() ||
               badge->get<int64_t>() < std::numeric_limits<int>::min())) {
        console().line("Notification badge ignored: " + badge->dump() + " is out of range");
        return;
    }
    // A badge counts something; a negative count is a sender's mistake, not a number to show.
    if (badge->get<int64_t>() < 0) {
        console().line("Notification badge ignored: " + badge->dump() + " is negative");
        return;
    }
    application.setApplicationIconBadgeNumber(badge->get<int>());
}

} // namespace duet
