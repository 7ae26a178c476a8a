#pragma once

#include "platform/ui/AnimationCurve.h"

#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace duet {

class PanGestureRecognizer;
class PinchGestureRecognizer;

class ScrollView;

// What a scroll view tells its screen. Hooks rather than an interface to implement: a screen
// with several scrollers sets each one's hooks where it makes them and leaves out the ones
// it does not need.
struct ScrollViewDelegate {
    std::function<void()> didScroll;
    // The view that zooms (a child of the content view); none means the view does not zoom.
    std::function<QWidget*()> viewForZooming;
    std::function<void()> didZoom;
    std::function<void(double scale)> didEndZooming;
    // A person starts to move or zoom the content: a drag, a pinch, a turn of the wheel, a
    // key. What moves until the next start (a glide included) is that one change.
    std::function<void()> willBeginInteraction;
};

// A view onto a larger content: the content view, moved by the content offset, shows the
// part of the content that lies in the bounds. The content inset adds room around the
// content. People scroll with the wheel, by dragging and with the keyboard (arrows, Page
// Up/Down, Home/End); their scrolling stops at the ends of the content and its insets.
// Offsets a screen sets are taken as they are, as on the phone.
//
// Zooming resizes the view for zooming to its unzoomed size times the zoom scale and makes
// the content that size; an ImageView redraws its picture sharp at each scale. Once its
// minimum and maximum zoom differ, people zoom with two fingers, a trackpad pinch or
// Ctrl+wheel, about the point under the pointer.
class ScrollView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    virtual ScrollViewDelegate& delegate() { return delegate_; }

    QWidget* contentView() const { return contentView_; }
    // Moves the scroll view's other child widgets into the content view, keeping their
    // places and anchors. An interface file lays a scroller's content out as its children;
    // this runs before the view first shows, and a screen that needs the content view's
    // children sooner (in viewDidLoad) calls it itself.
    void adoptSubviews();
    QSizeF contentSize() const { return contentSize_; }
    void setContentSize(QSizeF size);
    QMarginsF contentInset() const { return contentInset_; }
    // A view resting at its first offset stays at the first offset of the new inset, so a
    // list opens showing its inset.
    void setContentInset(QMarginsF inset);
    QPointF contentOffset() const { return contentOffset_; }
    // Animated offsets move on the animator's clock (0.3 s, ease in and out); a new offset
    // or a drag stops a running one.
    void setContentOffset(QPointF offset, bool animated = false);
    // The range people can scroll in: from minus the inset to the far end of the content
    // plus its inset, less the bounds.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    QPointF clampedOffset(QPointF offset) const;
    // Scrolls as little as it takes to show `rect` (content coordinates).
    void scrollRectToVisible(const QRectF& rect, bool animated);

    // After a drag the content glides on, each millisecond keeping this share of its speed.
    static constexpr double normalDeceleration = 0.998;
    static constexpr double fastDeceleration = 0.99;
    double decelerationRate() const { return deceleration_; }
    void setDecelerationRate(double rate);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

    double minimumZoomScale() const { return minimumZoom_; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return maximumZoom_; }
    void setMaximumZoomScale(double scale);
    double zoomScale() const { return zoom_; }
    // Clamped to the minimum and maximum; without a view for zooming nothing zooms and the
    // scale stays 1.
    void setZoomScale(double scale, bool animated = false);
    // The view for zooming was given a new size of its own (a new picture): the scale is 1
    // again, and the next zoom scales from the view's size as it is then.
    void restartZooming();

    // Points one wheel notch or arrow key scrolls.
    static constexpr double lineStep = 40;

protected:
    // The offset moved: subclasses lay out what the new offset shows.
    virtual void contentOffsetDidChange() {}
    // The inset changed: subclasses whose layout depends on it lay out again.
    virtual void contentInsetDidChange() {}
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    // A press and release in one place that no child took and no drag used (a tap), in the
    // view's coordinates.
    virtual void didTap(QPointF /*inView*/) {}
    // A person's scrolling: clamped, and stopping any animated offset.
    void scrollBy(QPointF delta);
    void beginInteraction();

private:
    void applyOffset(QPointF offset);
    void applyContentGeometry();
    void zoomAbout(double scale, QPointF inView);
    void recognisePinchesIfZoomable();
    void pinched(PinchGestureRecognizer& pinch);
    void stopAnimation();
    void animate(std::function<void(ScrollView&, double progress)> step);
    void animate(std::function<void(ScrollView&, double progress)> step, double seconds,
                 AnimationCurve curve);
    void panned(PanGestureRecognizer& pan);
    void glide(QPointF velocity);

    ScrollViewDelegate delegate_;
    QWidget* contentView_;
    QSizeF contentSize_;
    QMarginsF contentInset_;
    QPointF contentOffset_;
    bool scrollEnabled_ = true;
    double deceleration_ = normalDeceleration;
    double lastDragTime_ = 0;
    double minimumZoom_ = 1;
    double maximumZoom_ = 1;
    double zoom_ = 1;
    // The zooming view and its size at scale 1, learnt when it first zooms.
    QPointer<QWidget> zoomView_;
    PinchGestureRecognizer* pinch_ = nullptr;
    QSizeF unzoomedSize_;
    std::uint64_t animation_ = 0;
    QPointF pressedAt_;
    bool pressed_ = false;
};

} // namespace duet
