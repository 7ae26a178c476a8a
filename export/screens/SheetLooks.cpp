#include "export/screens/SheetLooks.h"

#include "export/ColorFromHex.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScreenScroller.h"
#include "platform/ui/ViewLayer.h"

#include <QPointer>

namespace duet::SheetLooks {

QColor dimColor() {
    return QColor::fromRgbF(0.01f, 0.01f, 0.01f, 0.6f);
}

QColor borderGrey() {
    Color grey = colorFromHex("949494", 1);
    return QColor::fromRgbF(float(grey.red), float(grey.green), float(grey.blue),
                            float(grey.alpha));
}

void borderBox(QWidget* box) {
    ViewLayer& layer = ViewLayer::of(box);
    layer.setCornerRadius(8);
    layer.setClipsToBounds(true);
    layer.setBorder(0.5, borderGrey());
}

void roundTopCorners(QWidget* container, double radius) {
    ViewLayer& layer = ViewLayer::of(container);
    layer.setClipsToBounds(true);
    layer.setCornerRadius(radius, Corners::Top);
}

void keepWhole(QWidget* container) {
    // A strip of the dimmed screen stays above the sheet, to tap it closed.
    constexpr double above = 40;
    ScreenScroller::keepWhole(container->parentWidget(), container, above);
}

// On a screen 700 high the limit is 700 / 3.5 = 200: a release at 200 springs back, one at 201
// returns true with the container left where it was dragged.
bool followDrag(PanGestureRecognizer& pan, QWidget* container, QWidget* screen) {
    const double y = pan.translationInView(container).y();
    if (pan.state() == GestureRecognizer::State::Changed) {
        if (y > 0) ViewLayer::of(container).setTransform({0, y});
        return false;
    }
    if (pan.state() != GestureRecognizer::State::Ended) return false;
    // Strictly beyond: a drag of exactly a 3.5th of the screen still springs back.
    if (y > screen->height() / dismissDivisor) return true;
    // The animation outlives this call, so the container may be destroyed before it ends; the
    // guard then reads null.
    QPointer<QWidget> guard(container);
    // Taken from the layer, not from y, because upward movement is not applied: after a last
    // offset of 5, a release at -20 springs back from 5.
    const QPointF from = ViewLayer::of(container).translation();
    Animator::shared().start(springBackSeconds, 0, AnimationCurve::easeInOut(),
                             [guard, from](double p) {
                                 if (guard) ViewLayer::of(guard).setTransform(from * (1 - p));
                             });
    return false;
}

} // namespace duet::SheetLooks
