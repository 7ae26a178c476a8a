#pragma once

#include "platform/base/Error.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace duet {

class Application;

// What a background fetch found; the raw values are the platform's.
enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

// The app's answers to the application object's events. Every callback has a default that
// does nothing (and reports no data), so a delegate writes only the ones it cares about.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunching(Application&, const nlohmann::json& /*launchOptions*/) {
        return true;
    }
    virtual void didBecomeActive(Application&) {}
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void willTerminate(Application&) {}

    virtual void didRegisterForRemoteNotifications(Application&,
                                                   const std::vector<uint8_t>& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotifications(Application&, const Error&) {}
    // Must call the completion once.
    virtual void didReceiveRemoteNotification(Application&, const nlohmann::json& /*userInfo*/,
                                              std::function<void(BackgroundFetchResult)> done) {
        done(BackgroundFetchResult::NoData);
    }
};

} // namespace duet
