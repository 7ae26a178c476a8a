#pragma once

#include <QObject>

namespace duet {

class AppWindow;
class Application;

// Ties the application object to the desktop: Qt's application states become its life
// cycle (active, resigning, background, foreground, terminating), the icon badge shows
// in the window's title and on the launcher, and notifications shown in the foreground
// appear as toasts.
class ApplicationBridge : public QObject {
    Q_OBJECT
public:
    ApplicationBridge(Application& application, AppWindow& window);
    ~ApplicationBridge() override;

    // The state change as Qt reports it (public for tests).
    void applyState(Qt::ApplicationState state);

private:
    Application& application_;
    AppWindow& window_;
    std::size_t badgeObserver_ = 0;
    Qt::ApplicationState last_ = Qt::ApplicationInactive;
};

} // namespace duet
