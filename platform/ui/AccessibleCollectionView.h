#pragma once

#include "platform/ui/AccessibleView.h"

namespace duet {

class CollectionView;

// A collection view is a list whose children are the cells on screen, in item order; each
// is a list item (AccessibleCollectionCell). Its page actions scroll the next or previous
// screenful in, so every item can be reached, and a list shown as a grid says so.
class AccessibleCollectionView : public AccessibleView {
public:
    explicit AccessibleCollectionView(CollectionView* view);

    QAccessible::Role role() const override { return QAccessible::List; }
    QAccessibleInterface* childAt(int x, int y) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

protected:
    // The cells on screen, in item order.
    QList<QAccessibleInterface*> shownChildren() const override;

private:
    CollectionView* view() const;
    bool scrollsSideways() const;
};

} // namespace duet
