#include "platform/ui/FocusScope.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/ProgressOverlay.h"

#include <QApplication>
#include <QWidget>

namespace duet::FocusScope {

QWidget* of(QWidget* window) {
    auto* app = qobject_cast<AppWindow*>(window);
    if (!app) return nullptr;
    if (ProgressOverlay* overlay = ProgressOverlay::current();
        overlay && overlay->window() == window && overlay->isVisible())
        return overlay;
    ViewController* top = app->topViewController();
    return top && top->isViewLoaded() ? top->view() : nullptr;
}

bool takesTabFocus(const QWidget* widget, const QWidget* scope) {
    return widget && (widget == scope || scope->isAncestorOf(widget)) &&
           (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isEnabled() &&
           widget->isVisibleTo(scope->window());
}

bool step(QWidget* scope, bool next) {
    if (!scope) return false;
    QWidget* focused = QApplication::focusWidget();
    QWidget* start = focused && scope->isAncestorOf(focused) ? focused : scope;
    QWidget* w = start;
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (takesTabFocus(w, scope)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w && w != start);
    return false;
}

void enter(QWidget* scope) {
    if (!scope) return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == scope || scope->isAncestorOf(focused))) return;
    scope->setFocus(Qt::OtherFocusReason);
}

} // namespace duet::FocusScope
