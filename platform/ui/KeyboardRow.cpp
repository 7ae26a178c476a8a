#include "platform/ui/KeyboardRow.h"

#include "platform/ui/Button.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/ScrollView.h"

#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

namespace duet {

KeyboardRow::KeyboardRow(ScrollView* strip, std::vector<Button*> buttons)
    : QObject(strip), strip_(strip), ring_(new FocusRing(strip->contentView())) {
    for (Button* b : buttons) {
        b->setFocusPolicy(Qt::NoFocus);
        buttons_.emplace_back(b);
    }
    strip->setFocusPolicy(Qt::StrongFocus);
    strip->installEventFilter(this);
}

bool KeyboardRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != strip_) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        showRing();
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        move(-1);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        move(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        press();
        return true;
    default:
        return false;
    }
}

void KeyboardRow::move(int step) {
    if (buttons_.empty()) return;
    current_ = std::clamp(current_ + step, 0, int(buttons_.size()) - 1);
    if (Button* b = buttons_[size_t(current_)]) strip_->scrollRectToVisible(b->geometry(), false);
    showRing();
}

void KeyboardRow::press() {
    if (buttons_.empty()) return;
    if (Button* b = buttons_[size_t(current_)]) b->click();
    showRing();
}

void KeyboardRow::showRing() {
    Button* b = buttons_.empty() ? nullptr : buttons_[size_t(current_)].data();
    ring_->surround(strip_->hasFocus() && b && b->isVisibleTo(strip_) ? b->geometry() : QRect());
}

} // namespace duet
