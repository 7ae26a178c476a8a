#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/ScrollView.h"

#include <QMarginsF>
#include <QSizeF>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace duet {

class CollectionView;

// Where the items come from. Hooks rather than an interface: the photo editor alone runs
// four strips, and with hooks each strip gets its own short lambdas where the screen makes
// it instead of one set of methods that asks "which strip is this?" in every call.
struct CollectionViewDataSource {
    // One section when unset.
    std::function<int()> numberOfSections;
    std::function<int(int section)> numberOfItems;
    // Dequeues a cell (dequeueReusableCell) and configures it for the item.
    std::function<CollectionViewCell*(CollectionView& view, IndexPath indexPath)> cellForItem;
};

// What the collection view asks and tells its screen; every hook is optional. Sizes,
// insets and spacings are read by the flow layout; unset ones take the layout's values.
struct CollectionViewDelegate : ScrollViewDelegate {
    std::function<QSizeF(IndexPath indexPath)> sizeForItem;
    std::function<QMarginsF(int section)> insetForSection;
    std::function<double(int section)> minimumLineSpacing;
    std::function<double(int section)> minimumInteritemSpacing;
    // A person selected or deselected an item (a tap, a click, the arrow keys).
    std::function<void(IndexPath indexPath)> didSelect;
    std::function<void(IndexPath indexPath)> didDeselect;
    // The cell is about to show, configured and placed.
    std::function<void(CollectionViewCell& cell, IndexPath indexPath)> willDisplay;
};

enum class ScrollPosition { Nearest, Start, Center, End };

// A scrolling grid of cells placed by a layout object (a flow layout unless a screen
// installs its own). Only the cells of items inside the bounds exist as shown widgets; a
// cell that scrolls out goes back to the pool of its reuse identifier and is reused for the
// next item that scrolls in. Cells are real child widgets, so a click at a cell's position
// reaches the collection view as a tap and the accessibility bus sees each visible cell
// with its name, its "ReuseIdentifier row" description and its place on the screen.
//
// Item counts are read at each reload; the collection view lays out at once when the
// data, the layout, the size, the inset or the offset change.
//
// The list is one stop of the Tab order: the arrow keys move a focus ring from item to
// item and Enter or Space chooses the ringed item as a tap would.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    using CellFactory = std::function<CollectionViewCell*()>;

    explicit CollectionView(QWidget* parent = nullptr);
    ~CollectionView() override;

    CollectionViewDataSource& dataSource() { return dataSource_; }
    CollectionViewDelegate& delegate() override { return delegate_; }

    void registerCell(const QString& identifier, CellFactory factory);
    template <class Cell> void registerCell(const QString& identifier) {
        registerCell(identifier, [] { return new Cell; });
    }
    // Cells laid out in the interface file `interfaceName` (NAME.ui among the resources):
    // each new cell loads it as its content view.
    void registerCellInterface(const QString& identifier, const std::string& interfaceName);
    // A pooled cell of that identifier (after its prepareForReuse), else a new one from the
    // factory. An identifier nobody registered gives a plain cell and a console line.
    CollectionViewCell* dequeueReusableCell(const QString& identifier, IndexPath indexPath);

    CollectionViewLayout& collectionViewLayout() { return *layout_; }
    // The installed layout when it is a flow layout; null for a custom one.
    CollectionViewFlowLayout* flowLayout();
    void setCollectionViewLayout(std::unique_ptr<CollectionViewLayout> layout);

    int numberOfSections() const { return int(counts_.size()); }
    int numberOfItems(int section) const;

    // Reads the counts again and configures every shown cell anew; the selection is cleared.
    void reloadData();
    // Configures the shown cells of these items anew (they keep their selection).
    void reloadItems(const std::vector<IndexPath>& indexPaths);
    // The layout computes afresh and the cells move to their new places.
    void invalidateLayout();

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultiple_ = allows; }
    // Selection from code: no delegate callbacks, as on the phone.
    void selectItem(IndexPath indexPath, bool animated = false,
                    std::optional<ScrollPosition> scroll = std::nullopt);
    void deselectItem(IndexPath indexPath, bool animated = false);
    std::vector<IndexPath> indexPathsForSelectedItems() const;

    // The item the keyboard is on (a focus ring marks it while the list has the focus).
    std::optional<IndexPath> keyboardItem() const { return keyboardItem_; }
    // Puts the keyboard on an item (a screen reader's focus moving there), kept in view.
    void setKeyboardItem(IndexPath indexPath);

    // The shown cell of an item; null when the item is not on screen.
    CollectionViewCell* cellForItem(IndexPath indexPath) const;
    std::vector<CollectionViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    // The item under a point of the view's own coordinates.
    std::optional<IndexPath> indexPathForItemAt(QPointF inView) const;
    void scrollToItem(IndexPath indexPath, ScrollPosition position, bool animated);

    void setBackgroundColor(QColor color);

protected:
    void contentOffsetDidChange() override;
    void contentInsetDidChange() override;
    void didTap(QPointF inView) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The keyboard's place in the list: the arrows move it, Enter and Space choose it.
    void moveKeyboardItem(int key);
    void chooseKeyboardItem();
    std::optional<IndexPath> firstKeyboardItem() const;
    void showFocusRing();
    bool isValid(IndexPath indexPath) const;
    void readCounts();
    void prepareLayout();
    void layoutCells();
    void showCell(const CollectionViewLayoutAttributes& attributes);
    CollectionViewCell* makeCell(IndexPath indexPath);
    void enqueue(CollectionViewCell* cell);
    void adopt(CollectionViewCell* cell);
    void setSelectedState(IndexPath indexPath, bool selected);
    // A person chose an item: the selection changes and the delegate hears of it.
    void userSelect(IndexPath indexPath);
    std::optional<IndexPath> neighbour(IndexPath from, int key) const;

    CollectionViewDataSource dataSource_;
    CollectionViewDelegate delegate_;
    std::unique_ptr<CollectionViewLayout> layout_;
    std::map<QString, CellFactory> factories_;
    std::map<QString, std::vector<CollectionViewCell*>> pool_;
    std::map<IndexPath, CollectionViewCell*> visible_;
    std::set<IndexPath> selected_;
    std::vector<int> counts_;
    std::set<QString> unregisteredReported_;
    bool missingCellReported_ = false;
    // Counts reloads, so a pass that a callback's reload overtook stops placing stale cells.
    unsigned generation_ = 0;
    bool countsRead_ = false;
    bool prepared_ = false;
    bool layingOut_ = false;
    bool layoutAgain_ = false;
    bool allowsSelection_ = true;
    bool allowsMultiple_ = false;
    // The item the arrow keys move from.
    std::optional<IndexPath> keyboardItem_;
    FocusRing* focusRing_ = nullptr;
};

} // namespace duet
