#include "platform/ui/AccessibleSegment.h"

#include "platform/ui/AccessibleView.h"
#include "platform/ui/SegmentedControl.h"

namespace duet {

AccessibleSegment::AccessibleSegment(SegmentedControl* control, int index)
    : control_(control), index_(index) {}

bool AccessibleSegment::isValid() const {
    return control_ && index_ < control_->titles().size();
}

QWindow* AccessibleSegment::window() const {
    return control_ ? control_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleSegment::parent() const {
    return control_ ? QAccessible::queryAccessibleInterface(control_.data()) : nullptr;
}

QString AccessibleSegment::text(QAccessible::Text t) const {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return control_->titles()[index_];
    if (t == QAccessible::Description)
        return control_->accessibleDescription() + ' ' + QString::number(index_);
    return {};
}

QRect AccessibleSegment::rect() const {
    if (!isValid()) return {};
    const QRect local = control_->segmentRect(index_).toRect();
    return QRect(control_->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State AccessibleSegment::state() const {
    QAccessible::State state;
    if (!isValid()) return state;
    state.selectable = true;
    state.selected = control_->selectedSegmentIndex() == index_;
    state.focusable = control_->focusPolicy() != Qt::NoFocus;
    state.focused = state.selected && control_->hasFocus();
    state.disabled = !control_->isEnabled();
    if (AccessibleView::isHiddenFromView(control_)) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

void* AccessibleSegment::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList AccessibleSegment::actionNames() const {
    if (!isValid() || !control_->isEnabled()) return {};
    return {pressAction()};
}

void AccessibleSegment::doAction(const QString& actionName) {
    if (actionName != pressAction() || !isValid() || !control_->isEnabled() ||
        AccessibleView::isHiddenFromView(control_))
        return;
    AccessibleView::tap(control_, control_->segmentRect(index_).center());
}

} // namespace duet
