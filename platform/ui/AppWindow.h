#pragma once

#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/ViewController.h"

#include <QKeySequence>
#include <QWidget>
#include <functional>
#include <memory>

namespace duet {

enum class Orientation { Portrait, Landscape };

// The app's one window: a surface that starts at the device profile's size in points (or
// the largest size of that shape the screen has room for), with the profile's safe-area
// insets, in portrait or landscape (Ctrl+R turns it). A person may resize it down to
// minimumSize(), maximise it or show it full screen (F11); its screens lay themselves out
// for whatever size it has. Its root screen fills it; presented screens, alerts, toasts
// and overlays are layers inside it. Esc and Enter go to the top-most screen. The icon
// badge shows in the title.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(DeviceProfile profile, QWidget* parent = nullptr);
    ~AppWindow() override;

    // The window of the running app (the last one made), for components that need one.
    static AppWindow* current();

    void setRootViewController(std::shared_ptr<ViewController> root);
    ViewController* rootViewController() const { return root_.get(); }
    // The screen on top: the end of the root's chain of presentations.
    ViewController* topViewController() const;
    // Where screens and window-level layers (toasts, overlays) live.
    QWidget* content() const { return content_; }

    const DeviceProfile& profile() const { return profile_; }
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation orientation);
    // The window's current size; at launch, the profile's size in the orientation.
    QSizeF sizeInPoints() const;
    // The profile's size turned to the current orientation.
    QSizeF profileSizeInPoints() const;
    // The smallest size a person may make the window in an orientation: 360 x 600 points,
    // or less where the screen has less room (the window's fitted size, `fitTo`).
    static QSizeF minimumSizeFor(Orientation orientation, QSizeF fitted);
    // Takes the largest profile-shaped size that fits `available` (a screen's free area in
    // its own device-independent units) and lowers the minimum to what it allows.
    void fitTo(QSizeF available);
    static QMarginsF safeAreaInsetsFor(const DeviceProfile& profile, Orientation orientation);

    // F1: a short sheet of the keys, over the top-most screen.
    void showKeys();
    static const char* keysTitle();
    static const char* keysText();
    // F11: full screen and back.
    void toggleFullScreen();
    // A key for the whole window, whichever of its screens has the focus.
    void addShortcut(const QKeySequence& keys, std::function<void()> action);

    void setBadgeNumber(int badge);
    int badgeNumber() const { return badge_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Shift+Tab stay within the top-most screen (FocusScope).
    bool focusNextPrevChild(bool next) override;

private:
    void applySize(QSize size);
    void followScreenChanges();
    void applyMinimum();
    void updateTitle();

    DeviceProfile profile_;
    Orientation orientation_ = Orientation::Portrait;
    QWidget* content_;
    std::shared_ptr<ViewController> root_;
    // The screen's room the window was last fitted to; empty: no limit known.
    QSizeF available_;
    int badge_ = 0;
    bool followingScreens_ = false;
    bool appeared_ = false;
};

} // namespace duet
