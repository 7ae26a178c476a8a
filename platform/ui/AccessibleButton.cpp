#include "platform/ui/AccessibleButton.h"

#include "platform/ui/Button.h"

namespace duet {

AccessibleButton::AccessibleButton(Button* button) : AccessibleView(button, QAccessible::Button) {}

Button* AccessibleButton::button() const {
    return static_cast<Button*>(widget());
}

QAccessible::State AccessibleButton::state() const {
    QAccessible::State state = AccessibleView::state();
    if (button()->isSelected()) {
        state.checkable = true;
        state.checked = true;
    }
    return state;
}

QString AccessibleButton::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && button()->accessibleName().isEmpty()) return button()->text();
    return AccessibleView::text(t);
}

QStringList AccessibleButton::actionNames() const {
    QStringList names = AccessibleView::actionNames();
    if (button()->isEnabled() && !names.contains(QAccessibleActionInterface::pressAction()))
        names.prepend(QAccessibleActionInterface::pressAction());
    return names;
}

void AccessibleButton::doAction(const QString& actionName) {
    if (actionName == QAccessibleActionInterface::pressAction() && button()->isEnabled() &&
        !isHiddenFromView(button()))
        button()->click();
    else
        AccessibleView::doAction(actionName);
}

} // namespace duet
