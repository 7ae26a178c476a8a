#pragma once

#include "platform/ui/AccessibleView.h"

namespace duet {

class CollectionView;
class CollectionViewCell;

// One item of a collection view, heard as one control by the cell's name: selectable and
// selected while the collection view has it selected or its screen shows it as chosen,
// focused while its list has the keyboard on it; a press is a tap on the item.
class AccessibleCollectionCell : public AccessibleView {
public:
    explicit AccessibleCollectionCell(CollectionViewCell* cell);

    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    QAccessibleInterface* parent() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

protected:
    bool isLeaf() const override { return true; }

private:
    CollectionViewCell* cell() const;
    CollectionView* list() const;
};

} // namespace duet
