#include "platform/ui/ScrollView.h"

#include "platform/base/MainQueue.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"

#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace duet {

namespace {
constexpr double animationSeconds = 0.3;
// A glide starts above this speed and ends when it has slowed to the stop speed (points
// per second); a drag that rested this long before its release does not glide.
constexpr double glideStartSpeed = 50;
constexpr double glideStopSpeed = 10;
constexpr double restBeforeRelease = 0.1;
// How far a press may wander and still be a tap (points), as for the tap recogniser.
constexpr double tapSlop = 8;

bool finite(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}
} // namespace

ScrollView::ScrollView(QWidget* parent) : QWidget(parent), contentView_(new QWidget(this)) {
    setFocusPolicy(Qt::StrongFocus);
    new PanGestureRecognizer(
        this, [this](GestureRecognizer& g) { panned(static_cast<PanGestureRecognizer&>(g)); });
}

ScrollView::~ScrollView() {
    stopAnimation();
}

void ScrollView::stopAnimation() {
    if (animation_ == 0) return;
    const auto running = animation_;
    animation_ = 0;
    Animator::shared().cancel(running);
}

void ScrollView::adoptSubviews() {
    bool adopted = false;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == contentView_) continue;
        const QRect frame = child->geometry();
        const bool hidden = child->isHidden();
        child->setParent(contentView_);
        child->setGeometry(frame);
        child->setVisible(!hidden);
        adopted = true;
    }
    // Anchors to the parent now read the content view.
    if (adopted) AnchorLayout::setNeedsLayout(contentView_);
}

bool ScrollView::event(QEvent* event) {
    if (event->type() == QEvent::Polish) adoptSubviews();
    return QWidget::event(event);
}

void ScrollView::setContentSize(QSizeF size) {
    contentSize_ = size.expandedTo(QSizeF(0, 0));
    applyContentGeometry();
}

void ScrollView::setContentInset(QMarginsF inset) {
    const QPointF oldMinimum = minimumContentOffset();
    const bool atStart = contentOffset_ == oldMinimum;
    contentInset_ = inset;
    if (atStart)
        applyOffset(minimumContentOffset());
    else
        applyContentGeometry();
    contentInsetDidChange();
}

QPointF ScrollView::minimumContentOffset() const {
    return {-contentInset_.left(), -contentInset_.top()};
}

QPointF ScrollView::maximumContentOffset() const {
    const QPointF minimum = minimumContentOffset();
    return {std::max(minimum.x(), contentSize_.width() + contentInset_.right() - width()),
            std::max(minimum.y(), contentSize_.height() + contentInset_.bottom() - height())};
}

QPointF ScrollView::clampedOffset(QPointF offset) const {
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(offset.x(), lo.x(), hi.x()), std::clamp(offset.y(), lo.y(), hi.y())};
}

void ScrollView::setContentOffset(QPointF offset, bool animated) {
    if (!finite(offset)) return;
    stopAnimation();
    if (!animated || offset == contentOffset_) {
        applyOffset(offset);
        return;
    }
    const QPointF from = contentOffset_;
    animate([from, offset](ScrollView& view, double progress) {
        view.applyOffset(from + (offset - from) * progress);
    });
}

// Offsets and zooms animate alike; a new animation, or a person's scrolling, stops the
// running one where it is.
void ScrollView::animate(std::function<void(ScrollView&, double progress)> step) {
    animate(std::move(step), animationSeconds, AnimationCurve::easeInOut());
}

void ScrollView::animate(std::function<void(ScrollView&, double progress)> step, double seconds,
                         AnimationCurve curve) {
    stopAnimation();
    QPointer<ScrollView> self(this);
    animation_ = Animator::shared().start(
        seconds, 0, curve,
        [self, step](double progress) {
            if (self) step(*self, progress);
        },
        [self](bool) {
            if (self) self->animation_ = 0;
        });
}

void ScrollView::setDecelerationRate(double rate) {
    if (std::isfinite(rate) && rate > 0 && rate < 1) deceleration_ = rate;
}

void ScrollView::panned(PanGestureRecognizer& pan) {
    using State = GestureRecognizer::State;
    if (pan.state() == State::Began) beginInteraction();
    if (pan.state() == State::Began || pan.state() == State::Changed) {
        scrollBy(-pan.translationInView());
        pan.setTranslation({0, 0});
        lastDragTime_ = mainQueueNow();
    } else if (pan.state() == State::Ended && mainQueueNow() - lastDragTime_ < restBeforeRelease) {
        glide(-pan.velocityInView());
    }
}

// The phone's glide: the speed shrinks by the deceleration rate each millisecond, so after
// t ms the content has gone (1 - rate^t) of the whole way, v/1000 * rate / (1 - rate).
void ScrollView::glide(QPointF velocity) {
    const double speed = std::hypot(velocity.x(), velocity.y());
    if (!scrollEnabled_ || !std::isfinite(speed) || speed < glideStartSpeed) return;
    const double rate = deceleration_;
    const double milliseconds = std::log(glideStopSpeed / speed) / std::log(rate);
    const QPointF from = contentOffset_;
    const QPointF whole = velocity / 1000 * rate / (1 - rate);
    animate(
        [from, whole, rate, milliseconds](ScrollView& view, double progress) {
            const double gone = 1 - std::pow(rate, progress * milliseconds);
            view.applyOffset(view.clampedOffset(from + whole * gone));
        },
        milliseconds / 1000, AnimationCurve::linear());
}

void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated) {
    const QRectF shown(contentOffset_, size());
    QPointF offset = contentOffset_;
    if (rect.right() > shown.right()) offset.rx() = rect.right() - width();
    if (rect.left() < offset.x()) offset.rx() = rect.left();
    if (rect.bottom() > shown.bottom()) offset.ry() = rect.bottom() - height();
    if (rect.top() < offset.y()) offset.ry() = rect.top();
    setContentOffset(clampedOffset(offset), animated);
}

void ScrollView::scrollBy(QPointF delta) {
    if (!scrollEnabled_ || !finite(delta)) return;
    stopAnimation();
    applyOffset(clampedOffset(contentOffset_ + delta));
}

void ScrollView::applyOffset(QPointF offset) {
    const bool moved = offset != contentOffset_;
    contentOffset_ = offset;
    applyContentGeometry();
    if (!moved) return;
    contentOffsetDidChange();
    if (delegate().didScroll) delegate().didScroll();
}

// The content view covers at least the bounds, so a short content still takes children
// placed below its end.
void ScrollView::applyContentGeometry() {
    const QPoint at(-qRound(contentOffset_.x()), -qRound(contentOffset_.y()));
    const QSize size = contentSize_.expandedTo(QSizeF(width(), height())).toSize();
    contentView_->setGeometry(QRect(at, size));
}

void ScrollView::setMinimumZoomScale(double scale) {
    if (std::isfinite(scale) && scale > 0) minimumZoom_ = scale;
    recognisePinchesIfZoomable();
}

void ScrollView::setMaximumZoomScale(double scale) {
    if (std::isfinite(scale) && scale > 0) maximumZoom_ = scale;
    recognisePinchesIfZoomable();
}

// Only a view that can zoom watches for pinches. One finger on it still drags: the
// recogniser passes a one-finger touch on as mouse events.
void ScrollView::recognisePinchesIfZoomable() {
    if (pinch_ || minimumZoom_ == maximumZoom_) return;
    pinch_ = new PinchGestureRecognizer(
        this, [this](GestureRecognizer& g) { pinched(static_cast<PinchGestureRecognizer&>(g)); });
}

void ScrollView::setZoomScale(double scale, bool animated) {
    if (!std::isfinite(scale)) return;
    const QPointF centre(width() / 2.0, height() / 2.0);
    if (!animated) {
        zoomAbout(scale, centre);
        return;
    }
    const double from = zoom_;
    animate([from, scale, centre](ScrollView& view, double progress) {
        view.zoomAbout(from + (scale - from) * progress, centre);
    });
}

void ScrollView::restartZooming() {
    stopAnimation();
    zoom_ = 1;
    zoomView_ = nullptr;
}

// Keeps the content point under `inView` where it is while the scale changes.
void ScrollView::zoomAbout(double scale, QPointF inView) {
    QWidget* view = delegate().viewForZooming ? delegate().viewForZooming() : nullptr;
    if (!view) return;
    if (view != zoomView_) {
        zoomView_ = view;
        unzoomedSize_ = QSizeF(view->size()) / zoom_;
    }
    const double lo = std::min(minimumZoom_, maximumZoom_);
    scale = std::clamp(scale, lo, std::max(minimumZoom_, maximumZoom_));
    const QPointF anchor = (inView + contentOffset_) / zoom_;
    const bool changed = scale != zoom_;
    zoom_ = scale;
    const QSizeF zoomed = unzoomedSize_ * zoom_;
    view->setGeometry(QRect(QPoint(0, 0), zoomed.toSize()));
    setContentSize(zoomed);
    applyOffset(clampedOffset(anchor * zoom_ - inView));
    if (changed && delegate().didZoom) delegate().didZoom();
}

void ScrollView::pinched(PinchGestureRecognizer& pinch) {
    using State = GestureRecognizer::State;
    if (pinch.state() == State::Began) beginInteraction();
    if (pinch.state() == State::Began || pinch.state() == State::Changed) {
        zoomAbout(zoom_ * pinch.scale(), pinch.locationInView());
        pinch.setScale(1);
    } else if ((pinch.state() == State::Ended || pinch.state() == State::Cancelled) && zoomView_ &&
               delegate().didEndZooming) {
        delegate().didEndZooming(zoom_);
    }
}

void ScrollView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyContentGeometry();
}

// A vertical wheel scrolls a list that only scrolls sideways (a strip of tools) sideways.
void ScrollView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) { // a zoom, for a view that zooms
        event->ignore();
        return;
    }
    beginInteraction();
    QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                  : QPointF(event->angleDelta()) / 120.0 * lineStep;
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    if (lo.y() == hi.y() && lo.x() < hi.x() && delta.x() == 0) delta = {delta.y(), 0};
    const QPointF before = contentOffset_;
    scrollBy(-delta);
    // Nothing moved: an enclosing scroller may want the wheel.
    event->setAccepted(contentOffset_ != before);
}

void ScrollView::beginInteraction() {
    if (delegate().willBeginInteraction) delegate().willBeginInteraction();
}

void ScrollView::keyPressEvent(QKeyEvent* event) {
    beginInteraction();
    const double page = std::max(lineStep, height() - lineStep);
    switch (event->key()) {
    case Qt::Key_Up:
        scrollBy({0, -lineStep});
        break;
    case Qt::Key_Down:
        scrollBy({0, lineStep});
        break;
    case Qt::Key_Left:
        scrollBy({-lineStep, 0});
        break;
    case Qt::Key_Right:
        scrollBy({lineStep, 0});
        break;
    case Qt::Key_PageUp:
        scrollBy({0, -page});
        break;
    case Qt::Key_PageDown:
        scrollBy({0, page});
        break;
    case Qt::Key_Home:
        scrollBy(minimumContentOffset() - contentOffset_);
        break;
    case Qt::Key_End:
        scrollBy(maximumContentOffset() - contentOffset_);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Presses nobody else took land here, so the drag that may follow and the release of a
// tap come here too.
void ScrollView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    pressedAt_ = event->position();
    stopAnimation(); // a finger on the glass stops a glide
    event->accept();
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event) {
    const bool tap = pressed_ && event->button() == Qt::LeftButton &&
                     QLineF(pressedAt_, event->position()).length() <= tapSlop;
    pressed_ = false;
    if (tap) didTap(event->position());
}

} // namespace duet
