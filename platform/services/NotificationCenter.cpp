#include "platform/services/NotificationCenter.h"

#include "platform/base/Console.h"
#include "platform/base/Info.h"
#include "platform/base/MainQueue.h"
#include "platform/base/TextLength.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/NotificationCenterDelegate.h"
#include "platform/services/SystemPrompts.h"

namespace duet {
namespace {

// A title or body past these lengths is cut: a sender may put 64 KB into either, and the
// toast that shows them has room for a few lines.
constexpr std::size_t kTitleLength = 80;
constexpr std::size_t kBodyLength = 200;

std::string textEntry(const nlohmann::json& userInfo, const char* key, std::size_t limit) {
    auto found = userInfo.find(key);
    if (found == userInfo.end() || !found->is_string()) return "";
    return cutToLength(found->get_ref<const std::string&>(), limit);
}

} // namespace

// "Title: body", either part alone, or nothing when the sender sent neither.
std::string NotificationCenter::alertText(const Notification& notification) {
    if (!notification.userInfo.is_object()) return {};
    std::string title = textEntry(notification.userInfo, "title", kTitleLength);
    std::string body = textEntry(notification.userInfo, "body", kBodyLength);
    if (title.empty() || body.empty()) return title + body;
    return title + ": " + body;
}

namespace {

void writeToConsole(const Notification& notification, NotificationOptions) {
    console().line("Notification: " + NotificationCenter::alertText(notification));
}

} // namespace

NotificationCenter& NotificationCenter::current() {
    // Created on first use and never destroyed, so it can still be reached while other static
    // objects are torn down at exit.
    static NotificationCenter* center = new NotificationCenter(UserDefaults::standard());
    return *center;
}

NotificationCenter::NotificationCenter(UserDefaults& settings)
    : permission_(settings, "NotificationAuthorization"), display_(writeToConsole) {}

void NotificationCenter::setDelegate(std::weak_ptr<NotificationCenterDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void NotificationCenter::setDisplay(Display display) {
    // An empty display would throw when called, so it is replaced by the console one and display_
    // can be called without a check.
    display_ = display ? std::move(display) : writeToConsole;
}

void NotificationCenter::requestAuthorization(
    NotificationOptions options, std::function<void(bool, std::optional<Error>)> completion,
    ViewController* from) {
    // Handled before the permission is touched, so an empty request opens no prompt and leaves no
    // kept answer.
    if (options.rawValue == 0) {
        mainQueue().async([completion = std::move(completion)] {
            if (completion)
                completion(false, Error{"Notifications", 1,
                                        "Notification permission asked for no options"});
        });
        return;
    }
    // "Allow" must equal the title of the granting action in this prompt, because the answer is
    // judged by title; if they differ, every choice counts as a denial. The options are not passed
    // on, so one answer covers them all.
    permission_.request(from, SystemPrompts::notificationAuthorization(Info::main().displayName()),
                        "Allow", [completion = std::move(completion)](bool granted) {
                            if (completion) completion(granted, std::nullopt);
                        });
}

NotificationAuthorizationStatus NotificationCenter::authorizationStatus() const {
    return permission_.stateAs<NotificationAuthorizationStatus>();
}

void NotificationCenter::show(const Notification& notification, NotificationOptions options) const {
    // The status is read afresh for each notification, so a changed answer takes effect with the
    // next one.
    if (authorizationStatus() != NotificationAuthorizationStatus::Authorized) return;
    if (!options.contains(NotificationOptions::alert()) || alertText(notification).empty()) return;
    display_(notification, options);
}

void NotificationCenter::present(Notification notification,
                                 std::function<void(NotificationOptions)> shown) {
    auto delegate = delegate_.lock();
    if (!delegate) {
        if (shown) shown({});
        return;
    }
    // The delegate may answer after this function has returned, so the notification is moved into
    // shared storage that the callback keeps alive.
    auto kept = std::make_shared<Notification>(std::move(notification));
    delegate->willPresent(*this, *kept,
                          [this, kept, shown = std::move(shown)](NotificationOptions options) {
                              // The caller hears the chosen options even when show held the
                              // notification back, so they do not prove that it was displayed.
                              show(*kept, options);
                              if (shown) shown(options);
                          });
}

void NotificationCenter::respond(NotificationResponse response, std::function<void()> done) {
    auto delegate = delegate_.lock();
    if (!delegate) {
        if (done) done();
        return;
    }
    // The wrapper gives the delegate a completion it can call without a check, even when the
    // caller passed none.
    delegate->didReceiveResponse(*this, response, [done = std::move(done)] {
        if (done) done();
    });
}

} // namespace duet
