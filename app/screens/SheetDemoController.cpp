#include "app/screens/SheetDemoController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScreenScroller.h"
#include "platform/ui/ViewLayer.h"

#include <QPointer>

namespace duet::app {

void SheetDemoController::viewDidLoad() {
    ViewLayer::of(view()).setBackgroundColor(QColor::fromRgbF(0.01, 0.01, 0.01, 0.6));
    auto* container = outlet<QWidget>("containerView");
    ViewLayer::of(container).setCornerRadius(30, Corners::Top);
    ViewLayer::of(container).setClipsToBounds(true);
    // A strip of the dimmed screen stays above the sheet in a window shorter than it.
    ScreenScroller::keepWhole(view(), container, 40);
    new PanGestureRecognizer(container, [this](GestureRecognizer& g) {
        handlePan(static_cast<PanGestureRecognizer&>(g));
    });
    new TapGestureRecognizer(outlet<QWidget>("topView"),
                             [this](GestureRecognizer&) { dismiss(true); });
}

void SheetDemoController::handlePan(PanGestureRecognizer& pan) {
    auto* container = outlet<QWidget>("containerView");
    const double y = pan.translationInView(view()).y();
    if (pan.state() == GestureRecognizer::State::Changed && y > 0) {
        ViewLayer::of(container).setTransform({0, y});
    } else if (pan.state() == GestureRecognizer::State::Ended) {
        // In a view 700 high the limit is 700 / 3.5 = 200: a release at 201 closes, one at exactly
        // 200 springs back.
        if (y > view()->height() / dismissFraction) return dismiss(true);
        QPointer<QWidget> guard(container);
        // Read from the layer, not from y: upward drags are not applied, so the finger may have
        // ended above the last position shown.
        const double from = ViewLayer::of(container).translation().y();
        Animator::shared().start(springBackSeconds, 0, AnimationCurve::easeInOut(),
                                 [guard, from](double p) {
                                     // The container may be destroyed while the animation is still
                                     // running.
                                     if (guard)
                                         ViewLayer::of(guard).setTransform({0, from * (1 - p)});
                                 });
    }
}

} // namespace duet::app
