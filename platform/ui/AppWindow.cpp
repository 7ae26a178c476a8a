#include "platform/ui/AppWindow.h"

#include "platform/ui/AccessibleRoles.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/AppPalette.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/WindowFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

namespace duet {

namespace {
AppWindow* currentWindow = nullptr;

// The push button of the top screen that shows the keyboard's ring, if any. A ringed check
// box or radio button leaves Enter to the screen's default, as a desktop dialog does; Space
// toggles it.
QAbstractButton* keyboardButton(QWidget* window) {
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    QWidget* scope = FocusScope::of(window);
    if (!button || !scope || !scope->isAncestorOf(button)) return nullptr;
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) return nullptr;
    if (!button->isEnabled() || !button->isVisible()) return nullptr;
    return window->testAttribute(Qt::WA_KeyboardFocusChange) ? button : nullptr;
}
// Below this a phone screen's controls no longer have room beside each other.
const QSizeF smallest(360, 600);
} // namespace

AppWindow::AppWindow(DeviceProfile profile, QWidget* parent)
    : QWidget(parent), profile_(std::move(profile)), content_(new QWidget(this)) {
    currentWindow = this;
    installAccessibleRoles();
    setPalette(appPalette());
    setObjectName("window");
    content_->setObjectName("windowContent");
    content_->setAutoFillBackground(true);
    addShortcut(QKeySequence("Ctrl+R"), [this] {
        setOrientation(orientation_ == Orientation::Portrait ? Orientation::Landscape
                                                             : Orientation::Portrait);
    });
    addShortcut(QKeySequence(Qt::Key_F11), [this] { toggleFullScreen(); });
    addShortcut(QKeySequence("Ctrl+Q"), [] { QApplication::quit(); });
    addShortcut(QKeySequence(Qt::Key_F1), [this] { showKeys(); });
    applySize(profileSizeInPoints().toSize());
    // Whatever moves the focus (a click, a widget hidden under it, Qt's own choice of the
    // next widget), it does not land in a covered screen.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || now->window() != this) return;
        QWidget* scope = FocusScope::of(this);
        if (scope && now != scope && !scope->isAncestorOf(now)) FocusScope::enter(scope);
    });
    updateTitle();
}

AppWindow::~AppWindow() {
    // A newer window may have taken over as the current one, and its pointer must survive this
    // destructor.
    if (currentWindow == this) currentWindow = nullptr;
    // Screens own their views; let them go before the window deletes its children.
    root_.reset();
}

void AppWindow::addShortcut(const QKeySequence& keys, std::function<void()> action) {
    auto* a = new QAction(this);
    a->setShortcut(keys);
    connect(a, &QAction::triggered, this, std::move(action));
    addAction(a);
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
    return QSizeF(size());
}

QSizeF AppWindow::profileSizeInPoints() const {
    const QSizeF portrait(profile_.rootViewSize.width, profile_.rootViewSize.height);
    return orientation_ == Orientation::Portrait ? portrait : portrait.transposed();
}

QSizeF AppWindow::minimumSizeFor(Orientation orientation, QSizeF fitted) {
    QSizeF least = orientation == Orientation::Portrait ? smallest : smallest.transposed();
    if (!fitted.isEmpty()) least = least.boundedTo(fitted);
    return least;
}

void AppWindow::applyMinimum() {
    // The minimum admits the fitted size, or the window would start past the screen's edge.
    setMinimumSize(
        minimumSizeFor(orientation_, WindowFit::fittedSize(profileSizeInPoints(), available_))
            .toSize());
}

void AppWindow::applySize(QSize size) {
    applyMinimum();
    resize(size.expandedTo(minimumSize()));
    // A hidden window hears of its new size only when it shows; its screens lay out now.
    content_->setGeometry(QRect(QPoint(0, 0), this->size()));
    AnchorLayout::setSafeAreaInsets(this, safeAreaInsetsFor(profile_, orientation_));
    AnchorLayout::layoutIfNeeded(content_);
}

void AppWindow::fitTo(QSizeF available) {
    available_ = available;
    applySize(WindowFit::fittedSize(profileSizeInPoints(), available).toSize());
}

void AppWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_->size() == size()) return;
    content_->setGeometry(rect());
    AnchorLayout::layoutIfNeeded(content_);
}

void AppWindow::setOrientation(Orientation orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    const QSizeF turned = sizeInPoints().transposed();
    for (ViewController* c = root_.get(); c; c = c->presentedViewController())
        c->viewWillTransitionToSize(turned);
    applySize(turned.toSize());
}

const char* AppWindow::keysTitle() {
    return "Keys";
}

const char* AppWindow::keysText() {
    return "Ctrl+O  open pictures or movies into the slots\n"
           "Ctrl+S  save, in the photo editor\n"
           "Tab, Shift+Tab  the next or the previous control\n"
           "Arrows  move in a list; Enter or Space choose\n"
           "Esc  close the screen on top\n"
           "Ctrl+R  turn the window\n"
           "F11  full screen\n"
           "F1  these keys\n"
           "Ctrl+Q  quit";
}

void AppWindow::showKeys() {
    ViewController* top = topViewController();
    if (!top || top->isBeingPresented()) return;
    if (auto* shown = dynamic_cast<AlertController*>(top); shown && shown->title() == keysTitle())
        return;
    auto keys =
        std::make_shared<AlertController>(keysTitle(), keysText(), AlertController::Style::Alert);
    keys->addAction({"OK", AlertController::Action::Style::Cancel, {}});
    top->present(keys, true);
}

void AppWindow::toggleFullScreen() {
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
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

// A screen unplugged moves the window to another, perhaps smaller one: it is fitted again
// when it no longer fits there, so no control ends up past the screen's edge.
void AppWindow::followScreenChanges() {
    if (followingScreens_ || !windowHandle()) return;
    followingScreens_ = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
        if (!screen || QGuiApplication::platformName() == "offscreen") return;
        const QSizeF room = WindowFit::contentArea(screen);
        if (!room.isEmpty() && (width() > room.width() || height() > room.height())) fitTo(room);
    });
}

void AppWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followScreenChanges();
    if (appeared_ || !root_) return;
    appeared_ = true;
    root_->viewWillAppear(false);
    root_->viewDidAppear(false);
    FocusScope::enter(FocusScope::of(this));
}

void AppWindow::keyPressEvent(QKeyEvent* event) {
    ViewController* top = topViewController();
    if (top && event->key() == Qt::Key_Escape) return top->escapePressed();
    if (top && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Enter presses the ringed button as Space does: a ring on "Don't Allow" must not
        // answer with the alert's default "Allow".
        if (QAbstractButton* button = keyboardButton(this)) return button->click();
        return top->returnPressed();
    }
    QWidget::keyPressEvent(event);
}

bool AppWindow::focusNextPrevChild(bool next) {
    QWidget* scope = FocusScope::of(this);
    if (!scope) return QWidget::focusNextPrevChild(next);
    FocusScope::step(scope, next);
    // Even with nothing to take the focus, Tab never leaves for a covered screen.
    return true;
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
