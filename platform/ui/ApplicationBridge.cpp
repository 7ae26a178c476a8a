/*
 * Forwards events between Qt, the application object and the window, keeping only the previous Qt
 * state and an observer handle of its own. The constructor copies the current badge to the window,
 * subscribes to later changes, installs the notification display and connects Qt's state and quit
 * signals.
 */
#include "platform/ui/ApplicationBridge.h"

#include "platform/services/Application.h"
#include "platform/services/NotificationCenter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/LauncherBadge.h"
#include "platform/ui/Toast.h"

#include <QGuiApplication>

namespace duet {

ApplicationBridge::ApplicationBridge(Application& application, AppWindow& window)
    : application_(application), window_(window) {
    window_.setBadgeNumber(application_.applicationIconBadgeNumber());
    badgeObserver_ = application_.addBadgeObserver([this](int badge) {
        window_.setBadgeNumber(badge);
        LauncherBadge::show(badge);
    });
    NotificationCenter::current().setDisplay(
        [](const Notification& n, NotificationOptions options) {
            if (options.contains(NotificationOptions::alert()))
                Toast::show(QString::fromStdString(NotificationCenter::alertText(n)));
        });
    // Passing this as the receiver makes Qt drop both connections when the bridge is destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &ApplicationBridge::applyState);
    connect(qGuiApp, &QGuiApplication::aboutToQuit, this, [this] { application_.terminate(); });
}

ApplicationBridge::~ApplicationBridge() {
    // The observer's callback captures this, so it has to go before the bridge does.
    application_.removeBadgeObserver(badgeObserver_);
}

void ApplicationBridge::applyState(Qt::ApplicationState state) {
    const Qt::ApplicationState was = last_;
    last_ = state;
    // The foreground call comes before the active one: going from hidden to active gives
    // enterForeground() and then becomeActive().
    if (was == Qt::ApplicationHidden || was == Qt::ApplicationSuspended)
        application_.enterForeground();
    switch (state) {
    case Qt::ApplicationActive:
        application_.becomeActive();
        break;
    case Qt::ApplicationInactive:
        application_.resignActive();
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        application_.enterBackground();
        break;
    }
}

} // namespace duet
