#pragma once

#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/ViewController.h"

#include <QWidget>
#include <memory>

namespace duet {

enum class Orientation { Portrait, Landscape };

// The app's one window: a phone- or tablet-shaped surface of the device profile's size in
// points, with the profile's safe-area insets, in portrait or landscape (Ctrl+R turns it).
// Its root screen fills it; presented screens, alerts, toasts and overlays are layers
// inside it. Esc and Enter go to the top-most screen. The icon badge shows in the title.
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
    QSizeF sizeInPoints() const;
    static QMarginsF safeAreaInsetsFor(const DeviceProfile& profile, Orientation orientation);

    void setBadgeNumber(int badge);
    int badgeNumber() const { return badge_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applySize();
    void updateTitle();

    DeviceProfile profile_;
    Orientation orientation_ = Orientation::Portrait;
    QWidget* content_;
    std::shared_ptr<ViewController> root_;
    int badge_ = 0;
    bool appeared_ = false;
};

} // namespace duet
