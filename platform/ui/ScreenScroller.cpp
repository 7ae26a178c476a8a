#include "platform/ui/ScreenScroller.h"

#include "platform/ui/ViewLayer.h"

#include <QApplication>
#include <QEvent>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace duet {

namespace {
constexpr double wheelStep = 40; // points per notch of the wheel
}

ScreenScroller* ScreenScroller::keepWhole(QWidget* screen, QWidget* content, double above) {
    return new ScreenScroller(screen, content, above);
}

ScreenScroller* ScreenScroller::keepAtLeast(QWidget* screen, double height) {
    return new ScreenScroller(screen, nullptr, height);
}

ScreenScroller::ScreenScroller(QWidget* screen, QWidget* content, double above)
    : QObject(screen), screen_(screen), content_(content), followsContent_(content), above_(above) {
    screen->installEventFilter(this);
    if (content) content->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && screen_->isAncestorOf(now)) reveal(now);
    });
    updateMinimum();
}

void ScreenScroller::setLeastHeight(double height) {
    if (followsContent_ || height == above_) return;
    above_ = height;
    updateMinimum();
}

void ScreenScroller::updateMinimum() {
    if (followsContent_ && !content_) return;
    const double least = followsContent_ ? content_->height() + above_ : above_;
    screen_->setMinimumHeight(int(std::ceil(std::max(0.0, least))));
    scrollTo(offset_);
}

// How far the screen reaches below its host's bottom edge.
double ScreenScroller::room() const {
    const QWidget* host = screen_->parentWidget();
    return host ? std::max(0, screen_->height() - host->height()) : 0.0;
}

void ScreenScroller::scrollTo(double offset) {
    offset = std::clamp(offset, 0.0, room());
    if (offset == offset_) return;
    offset_ = offset;
    ViewLayer::of(screen_).setTransform({0, -offset_});
}

void ScreenScroller::reveal(QWidget* focused) {
    const QWidget* host = screen_->parentWidget();
    if (!host || room() <= 0) return;
    const int top = focused->mapTo(screen_, QPoint(0, 0)).y();
    const int bottom = top + focused->height();
    if (bottom - offset_ > host->height()) scrollTo(bottom - host->height());
    if (top - offset_ < 0) scrollTo(top);
}

bool ScreenScroller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize) updateMinimum();
    if (watched == screen_ && event->type() == QEvent::Resize) scrollTo(offset_);
    if (watched == screen_ && event->type() == QEvent::Wheel && room() > 0) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        scrollTo(offset_ - wheel->angleDelta().y() / 120.0 * wheelStep);
        return true;
    }
    return false;
}

} // namespace duet
