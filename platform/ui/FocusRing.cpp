#include "platform/ui/FocusRing.h"

#include <QPainter>

namespace duet {

FocusRing::FocusRing(QWidget* parent) : QWidget(parent) {
    setObjectName("focusRing");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::surround(const QRect& frame) {
    if (frame.isEmpty()) {
        hide();
        return;
    }
    setGeometry(frame);
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color(), width));
    p.setBrush(Qt::NoBrush);
    const double half = width / 2.0;
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 6, 6);
}

} // namespace duet
