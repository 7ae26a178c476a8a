#include "platform/ui/AccessibleCollectionView.h"

#include "platform/ui/CollectionView.h"

namespace duet {

AccessibleCollectionView::AccessibleCollectionView(CollectionView* view)
    : AccessibleView(view, QAccessible::List) {}

CollectionView* AccessibleCollectionView::view() const {
    return static_cast<CollectionView*>(widget());
}

QList<QAccessibleInterface*> AccessibleCollectionView::shownChildren() const {
    QList<QAccessibleInterface*> shown;
    for (CollectionViewCell* cell : view()->visibleCells()) // in item order
        if (auto* item = QAccessible::queryAccessibleInterface(cell)) shown.append(item);
    return shown;
}

QAccessibleInterface* AccessibleCollectionView::childAt(int x, int y) const {
    const auto item = view()->indexPathForItemAt(view()->mapFromGlobal(QPoint(x, y)));
    if (!item) return nullptr;
    return QAccessible::queryAccessibleInterface(view()->cellForItem(*item));
}

bool AccessibleCollectionView::scrollsSideways() const {
    const QPointF range = view()->maximumContentOffset() - view()->minimumContentOffset();
    return range.x() > range.y();
}

QStringList AccessibleCollectionView::actionNames() const {
    QStringList names = AccessibleView::actionNames();
    const QPointF offset = view()->contentOffset();
    const QPointF end = view()->maximumContentOffset();
    const QPointF start = view()->minimumContentOffset();
    const bool sideways = scrollsSideways();
    if (sideways ? offset.x() < end.x() : offset.y() < end.y()) names << nextPageAction();
    if (sideways ? offset.x() > start.x() : offset.y() > start.y()) names << previousPageAction();
    return names;
}

// A page is the list's own length less one item's worth of overlap, so no item is skipped.
void AccessibleCollectionView::doAction(const QString& actionName) {
    const bool next = actionName == nextPageAction();
    if (!next && actionName != previousPageAction()) return AccessibleView::doAction(actionName);
    if (isHiddenFromView(view())) return;
    const double page = 0.8 * (scrollsSideways() ? view()->width() : view()->height());
    const QPointF step = scrollsSideways() ? QPointF(page, 0) : QPointF(0, page);
    view()->setContentOffset(
        view()->clampedOffset(view()->contentOffset() + (next ? step : -step)));
}

} // namespace duet
