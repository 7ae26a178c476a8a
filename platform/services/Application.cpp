/*
 * Moves the app through its states, telling the delegate, and takes in remote notifications
 * through a socket listener. Registration starts the listener and reports a token, or the error,
 * by way of the main queue. What the listener receives goes to the delegate and, while the app is
 * active, to the notification center as well. Queued blocks and the listener's handler hold self_,
 * a shared cell with this object's address, and check it before use.
 */
#include "platform/services/Application.h"

#include "platform/base/MainQueue.h"
#include "platform/base/Uuid.h"
#include "platform/services/Messaging.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/NotificationChannel.h"
#include "platform/services/NotificationListener.h"

namespace duet {
namespace {

// Sixteen random bytes, from a fresh UUID's digits.
std::vector<uint8_t> newDeviceToken() {
    std::string digits;
    for (char c : makeUuid())
        if (c != '-') digits += c;
    std::vector<uint8_t> token;
    // Each pair of hex digits makes one byte, "7f" becoming 127, so the 32 digits left without
    // dashes give 16 bytes.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        token.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return token;
}

} // namespace

Application& Application::shared() {
    static Application* application = new Application();
    return *application;
}

Application::Application() : Application(Configuration{}) {}

Application::Application(Configuration configuration)
    : configuration_(std::move(configuration)), self_(std::make_shared<Application*>(this)) {}

// Blocks still queued share this cell, so clearing it makes them return without touching the
// destroyed object.
Application::~Application() {
    *self_ = nullptr;
}

NotificationCenter& Application::notificationCenter() const {
    return configuration_.notificationCenter ? *configuration_.notificationCenter
                                             : NotificationCenter::current();
}

Messaging& Application::messaging() const {
    return configuration_.messaging ? *configuration_.messaging : Messaging::messaging();
}

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
}

bool Application::finishLaunching(const nlohmann::json& launchOptions) {
    state_ = ApplicationState::Inactive;
    return delegate_ ? delegate_->didFinishLaunching(*this, launchOptions) : true;
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) return;
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->didBecomeActive(*this);
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    // The delegate is told while the state still reads Active; becomeActive() changes the state
    // first.
    if (delegate_) delegate_->willResignActive(*this);
    state_ = ApplicationState::Inactive;
}

void Application::enterBackground() {
    // An active app passes through Inactive, so the delegate hears willResignActive before
    // didEnterBackground.
    if (state_ == ApplicationState::Active) resignActive();
    state_ = ApplicationState::Background;
    if (delegate_) delegate_->didEnterBackground(*this);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    if (delegate_) delegate_->willEnterForeground(*this);
    // The app is not active yet: becomeActive() has to follow before notifications are presented
    // again.
    state_ = ApplicationState::Inactive;
}

void Application::terminate() {
    if (delegate_) delegate_->willTerminate(*this);
    // Comes after the delegate's call, so a running listener is still there during willTerminate.
    unregisterForRemoteNotifications();
}

void Application::setApplicationIconBadgeNumber(int badge) {
    if (badge == badge_) return;
    // Stored before the observers run, so one that sets the same number again returns at once
    // instead of recursing.
    badge_ = badge;
    // A copy, so an observer may remove itself while being told.
    auto observers = badgeObservers_;
    for (auto& [token, observer] : observers)
        observer(badge);
}

std::size_t Application::addBadgeObserver(BadgeObserver observer) {
    std::size_t token = nextObserver_++;
    badgeObservers_[token] = std::move(observer);
    return token;
}

void Application::removeBadgeObserver(std::size_t token) {
    badgeObservers_.erase(token);
}

void Application::deliverRegistration(std::vector<uint8_t> deviceToken) {
    mainQueue().async([self = self_, deviceToken = std::move(deviceToken)] {
        Application* application = *self;
        if (!application) return;
        // Messaging is given the token first, so a delegate that turns to it in the callback below
        // finds that done.
        application->messaging().setDeviceToken(deviceToken);
        if (application->delegate_)
            application->delegate_->didRegisterForRemoteNotifications(*application, deviceToken);
    });
}

void Application::registerForRemoteNotifications() {
    // Already listening: the listener stays and a new token is reported, so a repeated call gives
    // the delegate a different one.
    if (listener_) return deliverRegistration(newDeviceToken());
    auto path = configuration_.notificationSocket.empty() ? NotificationChannel::defaultSocketPath()
                                                          : configuration_.notificationSocket;
    auto listener = NotificationListener::start(path, [self = self_](nlohmann::json userInfo) {
        if (Application* application = *self)
            application->receiveRemoteNotification(std::move(userInfo));
    });
    if (!listener) {
        mainQueue().async([self = self_, error = listener.error()] {
            Application* application = *self;
            if (application && application->delegate_)
                application->delegate_->didFailToRegisterForRemoteNotifications(*application,
                                                                                error);
        });
        // listener_ stays empty here, so a later call tries to start one again.
        return;
    }
    listener_ = std::move(*listener);
    deliverRegistration(newDeviceToken());
}

void Application::unregisterForRemoteNotifications() {
    listener_.reset();
}

void Application::receiveRemoteNotification(nlohmann::json userInfo,
                                            std::function<void(BackgroundFetchResult)> done) {
    // Lets the delegate call its completion without checking for an empty done, and keeps done
    // alive if the delegate answers later.
    auto finished = [done = std::move(done)](BackgroundFetchResult result) {
        if (done) done(result);
    };
    if (delegate_)
        delegate_->didReceiveRemoteNotification(*this, userInfo, finished);
    else
        finished(BackgroundFetchResult::NoData);
    // The state is read after the delegate has run, so a change it makes there counts. userInfo is
    // moved only now because the delegate needed it first.
    if (state_ == ApplicationState::Active)
        notificationCenter().present(Notification{makeUuid(), std::move(userInfo)});
}

} // namespace duet
