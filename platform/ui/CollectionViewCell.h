#pragma once

#include "platform/ui/IndexPath.h"

#include <QWidget>

namespace duet {

// One item's view in a collection view. Cells are made by the factory registered under
// their reuse identifier and reused: a cell that scrolls out goes back to its identifier's
// pool, hidden, and comes back for another item after prepareForReuse(). Subclasses hold
// their outlets and override setSelected to show the selection.
class CollectionViewCell : public QWidget {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget* parent = nullptr);

    const QString& reuseIdentifier() const { return reuseIdentifier_; }
    IndexPath indexPath() const { return indexPath_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    // Called as the cell leaves the pool for another item: reset what configuring an item
    // may have changed and the next item may not set.
    virtual void prepareForReuse() {}
    // The item the screen shows as its current choice (a border, a colour), which a reload
    // of the collection view does not clear as it clears the selection. Heard as selected.
    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen) { chosen_ = chosen; }

    // Names the cell for the accessibility bus: by its named pictures and its labels'
    // texts, else by a picture's description, and describes it as "ReuseIdentifier row". The
    // collection view calls this after each configuration; a screen that changes texts later calls
    // it again.
    void updateAccessibility();

    // A view that fills the cell whatever its size: the layout of a cell made from an
    // interface file. Its widgets are the cell's outlets, found by name (findChild).
    QWidget* contentView() const { return content_; }
    void setContentView(QWidget* content);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CollectionView;
    QWidget* content_ = nullptr;
    QString reuseIdentifier_;
    IndexPath indexPath_;
    bool selected_ = false;
    bool chosen_ = false;
};

} // namespace duet
