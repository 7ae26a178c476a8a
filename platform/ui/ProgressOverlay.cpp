#include "platform/ui/ProgressOverlay.h"

#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/FocusScope.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace duet {

namespace {
// Turns null by itself when Qt deletes the overlay with its parent.
QPointer<ProgressOverlay> shown;
constexpr double turnsPerSecond = 1.2;
} // namespace

ProgressOverlay::ProgressOverlay(QWidget* window) : QWidget(window) {
    setObjectName("progressOverlay");
    setAccessibleDescription("progressOverlay");
    setFocusPolicy(Qt::StrongFocus);
    AnchorLayout::anchor(this, "left=0; right=0; top=0; bottom=0", "progress overlay");
    AnchorLayout::layoutIfNeeded(window);
    QPointer<ProgressOverlay> self(this);
    spinner_ = Animator::shared().startRepeating([self](double seconds) {
        if (!self) return;
        // Taken from the time, not from a step per tick, so uneven ticks do not change the speed:
        // 0.5 gives 216 degrees, 1 gives 432, folded to 72.
        self->angle_ = std::fmod(seconds * turnsPerSecond * 360.0, 360.0);
        self->update();
    });
}

ProgressOverlay::~ProgressOverlay() {
    Animator::shared().cancel(spinner_);
}

void ProgressOverlay::show(const QString& status, QWidget* window) {
    if (!window && AppWindow::current()) window = AppWindow::current()->content();
    if (!window) return;
    // An overlay already on this window is kept, so its ring turns on without a jump.
    if (!shown || shown->parentWidget() != window) {
        if (shown) delete shown.data();
        shown = new ProgressOverlay(window);
    }
    shown->status_ = status;
    shown->setAccessibleName(status);
    // Qualified because the static show hides the inherited one.
    shown->QWidget::show();
    shown->raise();
    shown->setFocus();
    shown->update();
}

void ProgressOverlay::dismiss() {
    if (!shown) return;
    QWidget* window = shown->window();
    delete shown.data();
    // The focus it held goes back to the screen beneath, so its keys work again.
    FocusScope::enter(FocusScope::of(window));
}

bool ProgressOverlay::isVisible() {
    return shown;
}

ProgressOverlay* ProgressOverlay::current() {
    return shown;
}

void ProgressOverlay::mousePressEvent(QMouseEvent* event) {
    // Left unaccepted, the event would go on to the parent widget.
    event->accept();
}

void ProgressOverlay::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

void ProgressOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient backdrop(0, 0, 0, height());
    backdrop.setColorAt(0, QColor(0, 0, 0, 60));
    backdrop.setColorAt(1, QColor(0, 0, 0, 140));
    p.fillRect(rect(), backdrop);
    const QRectF panel(width() / 2.0 - 80, height() / 2.0 - 70, 160, 140);
    QPainterPath path;
    path.addRoundedRect(panel, 14, 14);
    p.fillPath(path, QColor(250, 250, 250, 240));
    const QRectF ring(panel.center().x() - 22, panel.top() + 22, 44, 44);
    p.setPen(QPen(QColor(220, 220, 225), 4));
    p.drawEllipse(ring);
    p.setPen(QPen(QColor(0, 98, 204), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, int(-angle_ * 16), 100 * 16);
    p.setPen(QColor(40, 40, 45));
    p.drawText(QRectF(panel.left() + 8, ring.bottom() + 12, panel.width() - 16, 40),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, status_);
}

} // namespace duet
