#include "platform/ui/AccessibleCollectionCell.h"

#include "platform/ui/CollectionView.h"

namespace duet {

AccessibleCollectionCell::AccessibleCollectionCell(CollectionViewCell* cell)
    : AccessibleView(cell, QAccessible::ListItem) {}

CollectionViewCell* AccessibleCollectionCell::cell() const {
    return static_cast<CollectionViewCell*>(widget());
}

// Cells live in the collection view's content view; on the bus they are the list's own.
CollectionView* AccessibleCollectionCell::list() const {
    QWidget* content = cell()->parentWidget();
    return content ? qobject_cast<CollectionView*>(content->parentWidget()) : nullptr;
}

QAccessibleInterface* AccessibleCollectionCell::parent() const {
    if (CollectionView* view = list()) return QAccessible::queryAccessibleInterface(view);
    return AccessibleView::parent();
}

QAccessible::State AccessibleCollectionCell::state() const {
    QAccessible::State state = AccessibleView::state();
    CollectionView* view = list();
    state.selectable = !view || view->allowsSelection();
    state.selected = cell()->isSelected() || cell()->isChosen();
    state.focusable = view && view->focusPolicy() != Qt::NoFocus;
    state.focused =
        state.focusable && view->hasFocus() && view->keyboardItem() == cell()->indexPath();
    state.multiSelectable = view && view->allowsMultipleSelection();
    return state;
}

QStringList AccessibleCollectionCell::actionNames() const {
    CollectionView* view = list();
    if (!view || !view->isEnabled()) return {};
    QStringList names;
    if (view->allowsSelection()) names << pressAction();
    if (view->focusPolicy() != Qt::NoFocus) names << setFocusAction();
    return names;
}

void AccessibleCollectionCell::doAction(const QString& actionName) {
    CollectionView* view = list();
    if (!view || !view->isEnabled() || isHiddenFromView(cell())) return;
    if (actionName == pressAction() && view->allowsSelection())
        tap(cell(), QRectF(cell()->rect()).center());
    else if (actionName == setFocusAction()) {
        view->setFocus(Qt::OtherFocusReason);
        view->setKeyboardItem(cell()->indexPath());
    }
}

} // namespace duet
