/*
 * Runs a toast as two chained animations on one label: the slide's completion starts the fade, and
 * the fade's completion deletes the label. The label belongs to the window, which may go first, so
 * the callbacks hold a guarded pointer and do nothing once it is gone.
 */
#include "platform/ui/Toast.h"

#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Label.h"
#include "platform/ui/ResourceFonts.h"
#include "platform/ui/ViewLayer.h"

#include <QPointer>

namespace duet {

QWidget* Toast::show(const QString& text, QWidget* window, const ToastStyle& style) {
    if (!window && AppWindow::current()) window = AppWindow::current()->content();
    if (!window) return nullptr;
    auto* label = new Label(window);
    label->setObjectName("toast");
    label->setAlignment(Qt::AlignCenter);
    label->setDesignFont(ResourceFonts::font(style.fontFile, style.fontSize));
    label->setNumberOfLines(style.maximumLines);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setTextColor(style.text);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ViewLayer& layer = ViewLayer::of(label);
    layer.setBackgroundColor(style.background);
    layer.setShadow(style.shadow, style.shadowOffset, 3);
    // Measured once and captured by the slide, so a window resized meanwhile does not alter the
    // toast's path or width.
    const double width = window->width();
    // Starts one full width to the right, just outside the window. On a window 400 wide the left
    // edge is at 300 when p is 0.25 and at 0 when p is 1.
    layer.setFrame(QRectF(width, style.top, width, style.height));
    label->show();
    label->raise();
    QPointer<Label> guard(label);
    const auto curve = AnimationCurve::spring(style.damping, style.initialVelocity);
    Animator::shared().start(
        style.slideDuration, 0, curve,
        [guard, width, style](double p) {
            if (guard)
                ViewLayer::of(guard).setFrame(
                    QRectF(width * (1 - p), style.top, width, style.height));
        },
        [guard, style, curve](bool) {
            if (!guard) return;
            Animator::shared().start(
                style.fadeDuration, style.fadeDelay, curve,
                [guard](double p) {
                    // The curve is a spring, and a p of 1.1 would otherwise give an alpha of -0.1.
                    if (guard) ViewLayer::of(guard).setAlpha(std::max(0.0, 1 - p));
                },
                [guard](bool) {
                    if (guard) guard->deleteLater();
                });
        });
    return label;
}

} // namespace duet
