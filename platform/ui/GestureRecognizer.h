#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace duet {

// The phone's gesture recognisers on desktop input. A recogniser watches one view (its
// parent object, so it lives as long as the view), turns mouse, touch, trackpad and
// wheel events into gesture states and calls its action on each state change. The view
// gets mouse and touch input when a recogniser is attached.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer(QWidget* view, Action action);

    QWidget* view() const { return view_; }
    State state() const { return state_; }
    // Where the gesture is, in `in`'s coordinates (the recogniser's view when null).
    QPointF locationInView(const QWidget* in = nullptr) const;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

protected:
    void setState(State state);
    void setLocation(QPointF inView) { location_ = inView; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual bool handle(QEvent* event) = 0;

private:
    QPointer<QWidget> view_;
    Action action_;
    State state_ = State::Possible;
    QPointF location_;
    bool enabled_ = true;
};

// One tap: press and release without moving more than a few points.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;

protected:
    bool handle(QEvent* event) override;

private:
    QPointF pressedAt_;
    bool pressed_ = false;
};

// A drag: begins once the pointer has moved a few points, reports the translation since
// the start (which the action may reset with setTranslation) and the velocity.
class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;

    QPointF translationInView(const QWidget* in = nullptr) const;
    void setTranslation(QPointF translation, const QWidget* in = nullptr);
    // Points per second over the last move.
    QPointF velocityInView() const { return velocity_; }

protected:
    bool handle(QEvent* event) override;

private:
    QPointF origin_;
    QPointF last_;
    double lastTime_ = 0;
    QPointF velocity_;
    bool pressed_ = false;
};

// Two-finger zoom: a touch screen's two fingers, a trackpad pinch, or Ctrl with the
// wheel (each notch 10%; the gesture ends a moment after the last notch).
class PinchGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;

    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

    static constexpr double wheelEndDelay = 0.3;

protected:
    bool handle(QEvent* event) override;

private:
    void changeBy(double factor, QPointF at);
    bool handleTouch(QEvent* event);
    void sendMouse(QEvent::Type type, QPointF at);

    double scale_ = 1;
    double startDistance_ = 0;
    double startScale_ = 1;
    unsigned wheelGeneration_ = 0;
    bool oneFinger_ = false; // a one-finger touch being passed on as mouse events
};

} // namespace duet
