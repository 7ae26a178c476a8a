/*
 * Turns a view's raw input into taps, drags and pinches. Each recogniser is an event filter on its
 * view: eventFilter passes events to handle(), which tracks the gesture, stores the location and
 * then calls setState, and that runs the action. A true result from handle() keeps the event from
 * the view and from recognisers attached earlier. The pinch also feeds one-finger touches back to
 * the view as mouse events, so the tap and pan recognisers there see them too.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/base/MainQueue.h"

#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>

namespace duet {

namespace {
// How far a press may wander and still be a tap, or before a drag begins (points).
constexpr double slop = 8;
} // namespace

// The view owns the recogniser as its parent object. Qt asks the filter installed last first, so
// the order in which recognisers are attached decides which of them sees an event first.
GestureRecognizer::GestureRecognizer(QWidget* view, Action action)
    : QObject(view), view_(view), action_(std::move(action)) {
    view->setAttribute(Qt::WA_AcceptTouchEvents);
    view->installEventFilter(this);
}

QPointF GestureRecognizer::locationInView(const QWidget* in) const {
    if (!in || !view_ || in == view_) return location_;
    return in->mapFrom(view_, location_.toPoint());
}

// The state is stored before the action runs, so the action reads Ended or Cancelled from state();
// only afterwards does it fall back to Possible, ready for the next gesture. Failed resets without
// calling the action.
void GestureRecognizer::setState(State state) {
    state_ = state;
    if (action_ && state != State::Possible && state != State::Failed) action_(*this);
    if (state == State::Ended || state == State::Cancelled || state == State::Failed)
        state_ = State::Possible;
}

// While the recogniser or its view is disabled, events go by untouched.
bool GestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_ || !enabled_ || !view_->isEnabled()) return false;
    return handle(event);
}

bool TapGestureRecognizer::handle(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) return false;
        pressed_ = true;
        pressedAt_ = e->position();
        return true;
    }
    case QEvent::MouseMove:
        // Once past the slop the press is dropped for good, even if the pointer comes back. A move
        // of (6, 6) is about 8.5 points away and ends the tap; exactly 8 still counts.
        if (pressed_ &&
            QLineF(pressedAt_, static_cast<QMouseEvent*>(event)->position()).length() > slop)
            pressed_ = false;
        return false;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!pressed_ || e->button() != Qt::LeftButton) return false;
        pressed_ = false;
        // The location goes first, because setState runs the action, which may read it.
        setLocation(e->position());
        setState(State::Ended);
        return true;
    }
    default:
        return false;
    }
}

QPointF PanGestureRecognizer::translationInView(const QWidget*) const {
    return last_ - origin_;
}

// Shifts the origin so that translationInView returns the given value from here on. With last_ at
// x = 50, setting zero moves origin_ to 50, and a move to 57 then reports 7.
void PanGestureRecognizer::setTranslation(QPointF translation, const QWidget*) {
    origin_ = last_ - translation;
}

bool PanGestureRecognizer::handle(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) return false;
        pressed_ = true;
        // Scene positions stay steady when the action moves the view along with the drag;
        // positions within the view would shift under the pointer.
        origin_ = last_ = e->scenePosition();
        lastTime_ = mainQueueNow();
        velocity_ = {};
        return false; // a tap on the same view may still want the press
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!pressed_) return false;
        const QPointF at = e->scenePosition();
        const double now = mainQueueNow();
        // Two moves can carry the same time; the earlier velocity is then kept rather than
        // dividing by zero.
        if (now > lastTime_) velocity_ = (at - last_) / (now - lastTime_);
        lastTime_ = now;
        if (state() == State::Possible) {
            if (QLineF(origin_, at).length() <= slop) return false;
            // origin_ is still the press, so the first translation includes the slop: pressed at x
            // = 10 and moved to x = 20, the drag begins with 10.
            last_ = at;
            setLocation(e->position());
            setState(State::Began);
            return true;
        }
        last_ = at;
        setLocation(e->position());
        setState(State::Changed);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!pressed_ || e->button() != Qt::LeftButton) return false;
        pressed_ = false;
        // No drag had begun, so the release is passed on and a tap recogniser can take it.
        if (state() == State::Possible) return false;
        last_ = e->scenePosition();
        setLocation(e->position());
        setState(State::Ended);
        return true;
    }
    default:
        return false;
    }
}

// scale_ is the running product of the factors since the last setScale. Zero, negative and
// non-finite factors are dropped, since one of them would spoil every later product.
void PinchGestureRecognizer::changeBy(double factor, QPointF at) {
    if (!std::isfinite(factor) || factor <= 0) return;
    setLocation(at);
    if (state() == State::Possible) {
        scale_ *= factor;
        setState(State::Began);
    } else {
        scale_ *= factor;
        setState(State::Changed);
    }
}

// Accepting a touch sequence stops Qt from turning it into mouse events, yet one finger
// on a pinchable view must still tap and drag it. So while only one finger is down the
// recogniser hands the view mouse events of its own; a second finger takes the sequence
// over for the pinch.
void PinchGestureRecognizer::sendMouse(QEvent::Type type, QPointF at) {
    // Follows Qt's convention: buttons() tells what is held after the event, so a release has
    // none, and a move names no button as its cause.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent mouse(type, at, view()->mapTo(view()->window(), at), view()->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    // Delivered at once through the view's filters, this one included; handle() returns false for
    // mouse events, so they go on to the others.
    QApplication::sendEvent(view(), &mouse);
}

bool PinchGestureRecognizer::handleTouch(QEvent* event) {
    auto* e = static_cast<QTouchEvent*>(event);
    const auto& points = e->points();
    const bool ending = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;
    if (points.size() < 2 || ending) {
        if (state() != State::Possible)
            setState(event->type() == QEvent::TouchCancel ? State::Cancelled : State::Ended);
        // Zero means no baseline, so the next event with two fingers measures a new one.
        startDistance_ = 0;
        // A finger left over from a pinch sends nothing: oneFinger_ is false by then, and only a
        // new TouchBegin starts passing mouse events on.
        if (points.size() == 1 && (oneFinger_ || event->type() == QEvent::TouchBegin)) {
            const QPointF at = points[0].position();
            if (event->type() == QEvent::TouchBegin)
                sendMouse(QEvent::MouseButtonPress, at);
            else if (ending)
                sendMouse(QEvent::MouseButtonRelease, at);
            else
                sendMouse(QEvent::MouseMove, at);
            oneFinger_ = !ending;
        }
        return true;
    }
    oneFinger_ = false; // the second finger makes it a pinch
    const double distance = QLineF(points[0].position(), points[1].position()).length();
    const QPointF centre = (points[0].position() + points[1].position()) / 2;
    // The first event with two fingers only records the baseline and reports no change. If both
    // fingers are on one spot the distance is 0, and the next event tries again.
    if (startDistance_ <= 0) {
        startDistance_ = distance;
        startScale_ = scale_;
        return true;
    }
    // changeBy multiplies, so the wanted total is divided by the present scale_. From a baseline
    // of 100 at scale 1, a distance of 150 gives the factor 1.5; 180 next gives 1.8 / 1.5 = 1.2,
    // and scale_ becomes 1.8.
    if (distance > 0) changeBy(startScale_ * distance / startDistance_ / scale_, centre);
    return true;
}

bool PinchGestureRecognizer::handle(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return handleTouch(event);
    case QEvent::NativeGesture: {
        auto* e = static_cast<QNativeGestureEvent*>(event);
        // Qt reports a trackpad zoom as a change relative to the present size, so 0.05 becomes the
        // factor 1.05.
        if (e->gestureType() == Qt::ZoomNativeGesture)
            changeBy(1 + e->value(), e->position());
        else if (e->gestureType() == Qt::EndNativeGesture && state() != State::Possible)
            setState(State::Ended);
        return true;
    }
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        // A plain wheel is left to the view, for instance for scrolling.
        if (!(e->modifiers() & Qt::ControlModifier)) return false;
        // An ordinary wheel notch is 120 units. 240 gives 1.1 squared, or 1.21; -120 gives about
        // 0.91, which exactly undoes one notch up.
        const double notches = e->angleDelta().y() / 120.0;
        changeBy(std::pow(1.1, notches), e->position());
        // The wheel has no end event: the pinch ends when the notches stop coming.
        const unsigned generation = ++wheelGeneration_;
        // The delayed call may outlive the recogniser, which goes with its view; the QPointer is
        // null by then. A later notch raises wheelGeneration_ and so voids earlier calls: with
        // notches at times 0 and 0.2, the call at 0.3 does nothing and the one at 0.5 ends the
        // pinch.
        QPointer<PinchGestureRecognizer> self(this);
        mainQueue().after(wheelEndDelay, [self, generation] {
            if (self && self->wheelGeneration_ == generation && self->state() != State::Possible)
                self->setState(State::Ended);
        });
        return true;
    }
    default:
        return false;
    }
}

} // namespace duet
