#pragma once

#include "platform/base/Error.h"
#include "platform/services/KeptPermission.h"
#include "platform/services/Notification.h"
#include "platform/services/NotificationOptions.h"

#include <functional>
#include <memory>
#include <optional>

namespace duet {

class NotificationCenterDelegate;
class UserDefaults;
class ViewController;

enum class NotificationAuthorizationStatus { NotDetermined, Denied, Authorized };

// The user-notification centre: permission to notify (asked once, the answer kept in the
// user default "NotificationAuthorization") and the way a notification that reaches the
// running app is shown. Main thread only.
class NotificationCenter {
public:
    // How a shown notification reaches the person. The default writes one console line;
    // the window shows it on screen.
    using Display = std::function<void(const Notification&, NotificationOptions)>;

    // The app's centre, over UserDefaults::standard().
    static NotificationCenter& current();
    // The words a shown notification reads: "title: body", or whichever of the two it has,
    // each cut to a length a toast can show (80 characters of title, 200 of body).
    static std::string alertText(const Notification& notification);
    explicit NotificationCenter(UserDefaults& settings);

    // Kept weakly: a delegate that is gone is skipped.
    void setDelegate(std::weak_ptr<NotificationCenterDelegate> delegate);
    std::shared_ptr<NotificationCenterDelegate> delegate() const { return delegate_.lock(); }

    // Asks once, through the prompt presenter, and answers later requests from the kept
    // value. The completion runs on the main queue; the error is for requests that cannot
    // be asked (no options).
    void
    requestAuthorization(NotificationOptions options,
                         std::function<void(bool granted, std::optional<Error> error)> completion,
                         ViewController* from = nullptr);
    NotificationAuthorizationStatus authorizationStatus() const;

    // A notification for the app in the foreground: the delegate chooses the options, and
    // with permission and the alert option the display shows it. `shown` gets the options
    // the delegate chose (none without a delegate).
    void present(Notification notification, std::function<void(NotificationOptions)> shown = {});
    // The person acted on a shown notification; the delegate hears of it.
    void respond(NotificationResponse response, std::function<void()> done = {});

    void setDisplay(Display display);

private:
    void show(const Notification& notification, NotificationOptions options) const;

    KeptPermission permission_;
    std::weak_ptr<NotificationCenterDelegate> delegate_;
    Display display_;
};

} // namespace duet
