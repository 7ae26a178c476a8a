#include "platform/ui/AccessibleView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace duet {

namespace {

void sendMouse(QWidget* widget, QEvent::Type type, QPointF at) {
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent event(type, at, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

AccessibleView::AccessibleView(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role), baseRole_(role) {}

bool AccessibleView::isTappable() const {
    for (auto* recogniser :
         widget()->findChildren<TapGestureRecognizer*>(Qt::FindDirectChildrenOnly))
        if (recogniser->isEnabled()) return true;
    return false;
}

bool AccessibleView::hasContextMenu() const {
    return widget()->contextMenuPolicy() == Qt::CustomContextMenu;
}

const QWidget* AccessibleView::checkPicture(const QWidget* widget) {
    for (const ImageView* picture : widget->findChildren<ImageView*>())
        if (picture->property("checkedImage").isValid()) return picture;
    return nullptr;
}

bool AccessibleView::isChecked(const QWidget* picture) {
    const auto* view = qobject_cast<const ImageView*>(picture);
    if (!view || !view->image()) return false;
    return view->image() ==
           Image::named(picture->property("checkedImage").toString().toStdString());
}

bool AccessibleView::isLeaf() const {
    return isTappable();
}

QAccessible::Role AccessibleView::role() const {
    if (const QVariant asked = widget()->property(roleProperty); asked.isValid())
        return QAccessible::Role(asked.toInt());
    if (isTappable()) return checkPicture(widget()) ? QAccessible::CheckBox : QAccessible::Button;
    // A view is asked about before it has a parent as often as after, and keeps this
    // interface: it is a window only while it is one.
    if (baseRole_ == QAccessible::Client && widget()->isWindow()) return QAccessible::Window;
    return baseRole_;
}

ViewController* AccessibleView::screenOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* screen =
                qobject_cast<ViewController*>(w->property(screenProperty).value<QObject*>()))
            return screen;
    return nullptr;
}

bool AccessibleView::isHiddenFromView(const QWidget* widget) {
    if (!widget->isVisible()) return true;
    if (!widget->isWindow() && widget->visibleRegion().isEmpty()) return true;
    const QWidget* window = widget->window();
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (!inWindow.intersects(window->rect())) return true;
    // A screen that presents another is under it, and so are the screens it is part of.
    for (const ViewController* screen = screenOf(widget); screen;
         screen = screen->parentViewController())
        if (screen->presentedViewController()) return true;
    return false;
}

bool AccessibleView::isNamedByOutletOnly(const QWidget* widget) {
    const QVariant made = widget->property(nameFromOutletProperty);
    return made.isValid() && made.toString() == widget->accessibleName();
}

bool AccessibleView::isDecorative(const QWidget* widget) {
    return qobject_cast<const ImageView*>(widget) && isNamedByOutletOnly(widget) &&
           widget->findChildren<TapGestureRecognizer*>(Qt::FindDirectChildrenOnly).isEmpty();
}

QAccessible::State AccessibleView::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (isHiddenFromView(widget())) {
        state.invisible = true;
        state.offscreen = true;
    }
    if (isDecorative(widget())) state.invisible = true;
    if (role() == QAccessible::CheckBox) {
        state.checkable = true;
        state.checked = isChecked(checkPicture(widget()));
    }
    return state;
}

// A row a person taps says what it shows beside its own name: "Color profile, RGB (best
// for digital use)", "File type, PNG", so the current choice is heard, not only seen.
QString AccessibleView::text(QAccessible::Text t) const {
    if (t == QAccessible::Description) return widget()->accessibleDescription();
    const QString name = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || role() != QAccessible::Button) return name;
    QStringList said{name};
    for (const QLabel* label : widget()->findChildren<QLabel*>())
        if (label->isVisibleTo(widget()) && !label->text().isEmpty() &&
            !said.contains(label->text()))
            said << label->text();
    said.removeAll(QString());
    return said.join(", ");
}

QList<QAccessibleInterface*> AccessibleView::shownChildren() const {
    // A control that speaks as one keeps only the controls inside it (a cell's remove
    // button): its label and picture are what it says already.
    const bool leaf = isLeaf();
    QList<QAccessibleInterface*> shown;
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
        QAccessibleInterface* c = QAccessibleWidget::child(i);
        if (!c || (c->object() && c->object()->isWidgetType() &&
                   isDecorative(static_cast<QWidget*>(c->object()))))
            continue;
        if (leaf && !(c->actionInterface() && !c->actionInterface()->actionNames().isEmpty()))
            continue;
        shown.append(c);
    }
    return shown;
}

int AccessibleView::childCount() const {
    return int(shownChildren().size());
}

QAccessibleInterface* AccessibleView::child(int index) const {
    return shownChildren().value(index);
}

int AccessibleView::indexOfChild(const QAccessibleInterface* child) const {
    return int(shownChildren().indexOf(const_cast<QAccessibleInterface*>(child)));
}

QStringList AccessibleView::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (widget()->isEnabled() && isTappable()) {
        names.prepend(pressAction());
        if (role() == QAccessible::CheckBox)
            names.insert(1, QAccessibleActionInterface::toggleAction());
    }
    if (hasContextMenu()) names.append(QAccessibleActionInterface::showMenuAction());
    return names;
}

void AccessibleView::doAction(const QString& actionName) {
    QWidget* w = widget();
    if (!w->isEnabled() || isHiddenFromView(w)) return;
    if (actionName == pressAction() || actionName == QAccessibleActionInterface::toggleAction()) {
        if (isTappable()) tap(w, QRectF(w->rect()).center());
    } else if (actionName == QAccessibleActionInterface::showMenuAction()) {
        if (hasContextMenu()) emit w->customContextMenuRequested(w->rect().center());
    } else {
        QAccessibleWidget::doAction(actionName);
    }
}

void AccessibleView::tap(QWidget* widget, QPointF at) {
    sendMouse(widget, QEvent::MouseButtonPress, at);
    sendMouse(widget, QEvent::MouseButtonRelease, at);
}

} // namespace duet
