/*
 * Hosts a chain of screens inside a fixed-size widget shaped like the device profile. Size,
 * safe-area insets and content geometry are worked out together at construction and on each turn,
 * and the screens hear of a turn before it is applied. Appearance calls come with the first show
 * event that finds a root; a root set after that gets them at once. Esc and Enter go to the end of
 * the presentation chain, other keys to Qt.
 */
#include "platform/ui/AppWindow.h"

#include "platform/ui/AccessibleRoles.h"
#include "platform/ui/AnchorLayout.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace duet {

namespace {
AppWindow* currentWindow = nullptr;
}

AppWindow::AppWindow(DeviceProfile profile, QWidget* parent)
    : QWidget(parent), profile_(std::move(profile)), content_(new QWidget(this)) {
    currentWindow = this;
    installAccessibleRoles();
    setObjectName("window");
    content_->setObjectName("windowContent");
    content_->setAutoFillBackground(true);
    auto* rotate = new QAction(this);
    rotate->setShortcut(QKeySequence("Ctrl+R"));
    connect(rotate, &QAction::triggered, this, [this] {
        setOrientation(orientation_ == Orientation::Portrait ? Orientation::Landscape
                                                             : Orientation::Portrait);
    });
    addAction(rotate);
    applySize();
    updateTitle();
}

AppWindow::~AppWindow() {
    // A newer window may have taken over as the current one, and its pointer must survive this
    // destructor.
    if (currentWindow == this) currentWindow = nullptr;
    // Screens own their views; let them go before the window deletes its children.
    root_.reset();
}

AppWindow* AppWindow::current() {
    return currentWindow;
}

QMarginsF AppWindow::safeAreaInsetsFor(const DeviceProfile& profile, Orientation orientation) {
    const bool phone = profile.name != "tablet";
    if (orientation == Orientation::Portrait)
        return phone ? QMarginsF(0, 47, 0, 34) : QMarginsF(0, 24, 0, 20);
    return phone ? QMarginsF(47, 0, 47, 21) : QMarginsF(0, 24, 0, 20);
}

QSizeF AppWindow::sizeInPoints() const {
    const QSizeF portrait(profile_.rootViewSize.width, profile_.rootViewSize.height);
    // The profile holds the portrait size: 390 by 844 becomes 844 by 390 in landscape.
    return orientation_ == Orientation::Portrait ? portrait : portrait.transposed();
}

void AppWindow::applySize() {
    const QSize size = sizeInPoints().toSize();
    setFixedSize(size);
    content_->setGeometry(QRect(QPoint(0, 0), size));
    // The insets are set before the layout pass so that it works with the values of the new
    // orientation.
    AnchorLayout::setSafeAreaInsets(this, safeAreaInsetsFor(profile_, orientation_));
    AnchorLayout::layoutIfNeeded(content_);
}

void AppWindow::setOrientation(Orientation orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    // orientation_ has already changed, so each screen in the chain is told the size to come while
    // the widget still has the old one.
    for (ViewController* c = root_.get(); c; c = c->presentedViewController())
        c->viewWillTransitionToSize(sizeInPoints());
    applySize();
}

void AppWindow::setRootViewController(std::shared_ptr<ViewController> root) {
    root_ = std::move(root);
    if (!root_) return;
    root_->setWindowHost(content_);
    // Until the window has appeared, showEvent() makes these calls instead, so a root set early
    // does not hear them twice.
    if (appeared_) {
        root_->viewWillAppear(false);
        root_->viewDidAppear(false);
    }
}

ViewController* AppWindow::topViewController() const {
    return root_ ? root_->topPresentedViewController() : nullptr;
}

void AppWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show without a root leaves appeared_ false, so a later show can still make the calls.
    // Hiding the window and showing it again does not repeat them.
    if (appeared_ || !root_) return;
    appeared_ = true;
    root_->viewWillAppear(false);
    root_->viewDidAppear(false);
}

void AppWindow::keyPressEvent(QKeyEvent* event) {
    ViewController* top = topViewController();
    if (top && event->key() == Qt::Key_Escape) return top->escapePressed();
    if (top && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return top->returnPressed();
    QWidget::keyPressEvent(event);
}

void AppWindow::setBadgeNumber(int badge) {
    badge_ = badge;
    updateTitle();
}

void AppWindow::updateTitle() {
    const QString name = QApplication::applicationDisplayName().isEmpty()
                             ? QStringLiteral("Duet")
                             : QApplication::applicationDisplayName();
    // Qt adds " — Duet" (the display name) to any other title, so the badge stands alone.
    setWindowTitle(badge_ > 0 ? QStringLiteral("(%1)").arg(badge_) : name);
}

} // namespace duet
