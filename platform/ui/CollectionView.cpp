#include "platform/ui/CollectionView.h"

#include "platform/base/Console.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/ViewLayer.h"

#include <QKeyEvent>
#include <QLineF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace duet {

namespace {
// A data source that reloads from inside its own callbacks asks for another pass; after
// this many the collection view stops and shows what it has.
constexpr int maximumLayoutPasses = 4;

// Gives a unit vector with y growing downwards. Other keys give the null point, which
// keyPressEvent() reads as "not an arrow".
QPointF keyDirection(int key) {
    switch (key) {
    case Qt::Key_Left:
        return {-1, 0};
    case Qt::Key_Right:
        return {1, 0};
    case Qt::Key_Up:
        return {0, -1};
    case Qt::Key_Down:
        return {0, 1};
    default:
        return {};
    }
}
} // namespace

CollectionView::CollectionView(QWidget* parent)
    : ScrollView(parent), layout_(std::make_unique<CollectionViewFlowLayout>()) {
    layout_->collectionView_ = this;
    // The blank cell that stands in when a data source gives none.
    factories_[QString()] = [] { return new CollectionViewCell; };
}

CollectionView::~CollectionView() = default;

void CollectionView::registerCell(const QString& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
}

void CollectionView::registerCellInterface(const QString& identifier,
                                           const std::string& interfaceName) {
    registerCell(identifier, [interfaceName] {
        auto* cell = new CollectionViewCell;
        cell->setContentView(InterfaceFile::load(interfaceName));
        return cell;
    });
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier,
                                                        IndexPath indexPath) {
    CollectionViewCell* cell = nullptr;
    auto& pooled = pool_[identifier];
    if (!pooled.empty()) {
        cell = pooled.back();
        pooled.pop_back();
        cell->prepareForReuse();
    } else if (const auto it = factories_.find(identifier); it != factories_.end() && it->second) {
        cell = it->second();
    }
    if (!cell) {
        if (unregisteredReported_.insert(identifier).second)
            console().line(("No cell is registered for the reuse identifier \"" + identifier +
                            "\" in " + objectName())
                               .toStdString());
        cell = new CollectionViewCell;
    }
    cell->reuseIdentifier_ = identifier;
    cell->indexPath_ = indexPath;
    if (cell->parentWidget() != contentView()) {
        cell->hide();
        adopt(cell);
    }
    return cell;
}

// The list is one Tab stop: a control inside a cell (a remove button) is clicked, or
// reached through the list's own keys, but is not a stop of its own.
void CollectionView::adopt(CollectionViewCell* cell) {
    cell->setParent(contentView());
    for (QWidget* inside : cell->findChildren<QWidget*>())
        if (inside->focusPolicy() & Qt::TabFocus) inside->setFocusPolicy(Qt::ClickFocus);
}

CollectionViewFlowLayout* CollectionView::flowLayout() {
    return dynamic_cast<CollectionViewFlowLayout*>(layout_.get());
}

void CollectionView::setCollectionViewLayout(std::unique_ptr<CollectionViewLayout> layout) {
    if (!layout) return;
    // The back pointer follows the installed layout, so the outgoing one is detached before it is
    // destroyed.
    layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    layout_->collectionView_ = this;
    invalidateLayout();
}

int CollectionView::numberOfItems(int section) const {
    // The section is checked before it is used as an index, so an unknown one has 0 items and
    // isValid() turns its paths down.
    return section >= 0 && section < numberOfSections() ? counts_[size_t(section)] : 0;
}

bool CollectionView::isValid(IndexPath indexPath) const {
    return indexPath.item >= 0 && indexPath.item < numberOfItems(indexPath.section);
}

// Without a section callback there is one section, without an item callback a section is empty,
// and negative answers count as 0.
void CollectionView::readCounts() {
    const int sections =
        dataSource_.numberOfSections ? std::max(0, dataSource_.numberOfSections()) : 1;
    counts_.assign(size_t(sections), 0);
    for (int s = 0; s < sections; ++s)
        counts_[size_t(s)] =
            dataSource_.numberOfItems ? std::max(0, dataSource_.numberOfItems(s)) : 0;
    countsRead_ = true;
}

void CollectionView::prepareLayout() {
    // The counts come before prepare() so that a layout asking for numberOfItems() gets real
    // numbers.
    if (!countsRead_) readCounts();
    layout_->prepare();
    // Set before the content size changes: if that moves the offset and leads back into
    // layoutCells(), the layout is not prepared a second time.
    prepared_ = true;
    setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::reloadData() {
    // Tells a layout pass or a showCell() further up the call stack that its items belong to the
    // old data.
    ++generation_;
    readCounts();
    selected_.clear();
    keyboardItem_.reset();
    for (const auto& [indexPath, cell] : visible_)
        enqueue(cell);
    visible_.clear();
    invalidateLayout();
}

// Takes the named items' cells away so that the layout pass asks the data source for them again.
// Counts, selection and frames stay as they are, and items without a shown cell need nothing.
void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths) {
    ++generation_;
    for (const IndexPath& indexPath : indexPaths) {
        if (const auto it = visible_.find(indexPath); it != visible_.end()) {
            enqueue(it->second);
            visible_.erase(it);
        }
    }
    layoutCells();
}

void CollectionView::invalidateLayout() {
    layout_->invalidateLayout();
    prepared_ = false;
    layoutCells();
}

// Brings the shown cells in line with the items the layout places inside the bounds:
// cells that left go to their pools, items that arrived get a cell from the data source.
void CollectionView::layoutCells() {
    if (layingOut_) {
        layoutAgain_ = true;
        return;
    }
    layingOut_ = true;
    for (int pass = 0; pass < maximumLayoutPasses; ++pass) {
        layoutAgain_ = false;
        if (!prepared_) prepareLayout();
        const QRectF shown(contentOffset(), QSizeF(size()));
        std::map<IndexPath, QRectF> wanted;
        for (const auto& a : layout_->layoutAttributesForElementsInRect(shown))
            if (isValid(a.indexPath) && a.frame.intersects(shown)) wanted[a.indexPath] = a.frame;
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            enqueue(it->second);
            it = visible_.erase(it);
        }
        const auto generation = generation_;
        for (const auto& [indexPath, frame] : wanted) {
            if (const auto it = visible_.find(indexPath); it != visible_.end())
                it->second->setGeometry(frame.toRect());
            else
                showCell({indexPath, frame});
            if (generation != generation_) break; // reloaded from a callback
        }
        if (!layoutAgain_) break;
    }
    layingOut_ = false;
    if (focusRing_) showFocusRing();
}

// Gets a cell for the item, sets it up while hidden, and shows it only if it is still the item's
// cell after the delegate's callback.
void CollectionView::showCell(const CollectionViewLayoutAttributes& attributes) {
    const IndexPath indexPath = attributes.indexPath;
    const auto generation = generation_;
    CollectionViewCell* cell = makeCell(indexPath);
    if (generation != generation_) { // the data source reloaded while making it
        // This cell is not in visible_ yet, so the reload could not pool it and it has to be
        // returned here.
        enqueue(cell);
        return;
    }
    // A cell that the data source made without dequeuing may not carry this path yet.
    cell->indexPath_ = indexPath;
    cell->setSelected(selected_.count(indexPath) > 0);
    cell->setGeometry(attributes.frame.toRect());
    // Recorded before willDisplay runs, so the delegate can find the cell with cellForItem() and a
    // reload from the callback can pool it.
    visible_[indexPath] = cell;
    if (delegate_.willDisplay) delegate_.willDisplay(*cell, indexPath);
    if (cellForItem(indexPath) != cell) return; // a reload from the callback took it back
    cell->updateAccessibility();
    cell->show();
}

CollectionViewCell* CollectionView::makeCell(IndexPath indexPath) {
    CollectionViewCell* cell =
        dataSource_.cellForItem ? dataSource_.cellForItem(*this, indexPath) : nullptr;
    if (cell && cell->parentWidget() != contentView()) adopt(cell);
    if (cell) return cell;
    if (!missingCellReported_) {
        missingCellReported_ = true;
        console().line(("The data source of " + objectName() + " gave no cell for item " +
                        QString::number(indexPath.item) + " of section " +
                        QString::number(indexPath.section))
                           .toStdString());
    }
    // A blank cell keeps the grid in shape.
    return dequeueReusableCell(QString(), indexPath);
}

// The cell is hidden but keeps its parent widget, which owns it by Qt's rules while it waits in
// the pool.
void CollectionView::enqueue(CollectionViewCell* cell) {
    cell->hide();
    pool_[cell->reuseIdentifier_].push_back(cell);
}

// Selection is kept by index path and so outlives the cell. An item out of view gets its selected
// look later, from showCell().
void CollectionView::setSelectedState(IndexPath indexPath, bool selected) {
    if (selected)
        selected_.insert(indexPath);
    else
        selected_.erase(indexPath);
    if (auto* cell = cellForItem(indexPath)) cell->setSelected(selected);
}

// Selects from code without telling the delegate; userSelect() is the path that does. The item
// also becomes the starting point for the arrow keys.
void CollectionView::selectItem(IndexPath indexPath, bool animated,
                                std::optional<ScrollPosition> scroll) {
    if (!countsRead_) readCounts(); // a screen may select before the first layout
    if (!isValid(indexPath)) return;
    if (!allowsMultiple_) {
        // A copy is walked because setSelectedState() erases from selected_, which would
        // invalidate the loop's iterator.
        const auto others = selected_;
        for (const IndexPath& other : others)
            if (other != indexPath) setSelectedState(other, false);
    }
    setSelectedState(indexPath, true);
    keyboardItem_ = indexPath;
    if (scroll) scrollToItem(indexPath, *scroll, animated);
}

void CollectionView::deselectItem(IndexPath indexPath, bool) {
    setSelectedState(indexPath, false);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    return {selected_.begin(), selected_.end()};
}

// A second tap on the selected item of a single selection selects it again (the
// delegate hears it again); with multiple selection a tap toggles.
void CollectionView::userSelect(IndexPath indexPath) {
    if (!allowsSelection_ || !isValid(indexPath)) return;
    keyboardItem_ = indexPath;
    if (allowsMultiple_ && selected_.count(indexPath)) {
        setSelectedState(indexPath, false);
        if (delegate_.didDeselect) delegate_.didDeselect(indexPath);
        return;
    }
    if (!allowsMultiple_) {
        const auto others = selected_;
        for (const IndexPath& other : others) {
            if (other == indexPath) continue;
            // The state changes before the delegate hears of it, so a query from the callback no
            // longer lists this item. With single selection the old item's didDeselect comes
            // before the new one's didSelect.
            setSelectedState(other, false);
            if (delegate_.didDeselect) delegate_.didDeselect(other);
        }
    }
    setSelectedState(indexPath, true);
    if (delegate_.didSelect) delegate_.didSelect(indexPath);
}

CollectionViewCell* CollectionView::cellForItem(IndexPath indexPath) const {
    const auto it = visible_.find(indexPath);
    return it != visible_.end() ? it->second : nullptr;
}

std::vector<CollectionViewCell*> CollectionView::visibleCells() const {
    std::vector<CollectionViewCell*> cells;
    for (const auto& [indexPath, cell] : visible_)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> items;
    for (const auto& [indexPath, cell] : visible_)
        items.push_back(indexPath);
    return items;
}

std::optional<IndexPath> CollectionView::indexPathForItemAt(QPointF inView) const {
    // With the content scrolled by (0, 300), a tap at (10, 20) is looked up at (10, 320). Only
    // shown cells are searched, so a gap between items gives no result.
    const QPointF inContent = inView + contentOffset();
    for (const auto& [indexPath, cell] : visible_)
        if (QRectF(cell->geometry()).contains(inContent)) return indexPath;
    return std::nullopt;
}

void CollectionView::scrollToItem(IndexPath indexPath, ScrollPosition position, bool animated) {
    // Frames are needed even if no layout pass has run yet, for example when a screen scrolls
    // before it is shown.
    if (!prepared_) prepareLayout();
    const auto attributes = layout_->layoutAttributesForItem(indexPath);
    if (!attributes) return;
    const QRectF frame = attributes->frame;
    const QMarginsF inset = contentInset();
    const QPointF bounds(width(), height());
    QPointF offset;
    switch (position) {
    case ScrollPosition::Nearest:
        scrollRectToVisible(frame, animated);
        return;
    case ScrollPosition::Start:
        // The inset stays free before the item: a frame starting at y 500 with a top inset of 20
        // gives an offset of 480.
        offset = frame.topLeft() - QPointF(inset.left(), inset.top());
        break;
    case ScrollPosition::Center:
        offset = frame.center() - bounds / 2;
        break;
    case ScrollPosition::End:
        // The item's far edge meets the view's, less the inset: a bottom edge at 900, a height of
        // 600 and a bottom inset of 20 give 320.
        offset = frame.bottomRight() - bounds + QPointF(inset.right(), inset.bottom());
        break;
    }
    // Items near the ends of the content can give an offset beyond it, hence the clamping.
    setContentOffset(clampedOffset(offset), animated);
}

void CollectionView::setBackgroundColor(QColor color) {
    ViewLayer::of(this).setBackgroundColor(color);
}

void CollectionView::contentOffsetDidChange() {
    // Scrolling leaves the items' frames as they are, so the prepared layout is kept. Changes of
    // inset or size invalidate it, since they can alter the room items have.
    layoutCells();
}

void CollectionView::contentInsetDidChange() {
    invalidateLayout();
}

void CollectionView::didTap(QPointF inView) {
    const auto indexPath = indexPathForItemAt(inView);
    if (!indexPath) return;
    userSelect(*indexPath);
    // The click moved the keyboard's place too: the ring goes with it, or Enter would
    // choose an item other than the ringed one.
    showFocusRing();
}

void CollectionView::resizeEvent(QResizeEvent* event) {
    ScrollView::resizeEvent(event);
    invalidateLayout();
}

// The item nearest in the arrow's direction, favouring items on the same row or column.
std::optional<IndexPath> CollectionView::neighbour(IndexPath from, int key) const {
    const QPointF direction = keyDirection(key);
    const QSizeF content = layout_->collectionViewContentSize();
    // Asks for the whole content plus a margin of 1 on each side, so items out of view and those
    // on the very edge are candidates too.
    const auto all = layout_->layoutAttributesForElementsInRect(
        QRectF(-1, -1, content.width() + 2, content.height() + 2));
    const auto start =
        std::find_if(all.begin(), all.end(), [&](const auto& a) { return a.indexPath == from; });
    if (start == all.end()) return std::nullopt;
    const QPointF origin = start->frame.center();
    std::optional<IndexPath> best;
    double bestScore = std::numeric_limits<double>::max();
    for (const auto& a : all) {
        const QPointF delta = a.frame.center() - origin;
        const double along = QPointF::dotProduct(delta, direction);
        // Skips the starting item itself, whose distance is 0, and whatever lies level with it or
        // behind it.
        if (along < 0.5 || !isValid(a.indexPath)) continue;
        const double across = std::abs(delta.x() * direction.y() - delta.y() * direction.x());
        // Sideways distance counts double. For the right arrow, an item 100 away on the same row
        // scores 100, while one 60 to the right and 50 lower scores 60 + 2 * 50 = 160 and loses.
        // On a tie the one the layout lists first stays.
        const double score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = a.indexPath;
        }
    }
    return best;
}

void CollectionView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool choose = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if ((keyDirection(key).isNull() && !choose) || !allowsSelection_ || counts_.empty()) {
        ScrollView::keyPressEvent(event);
        return;
    }
    event->accept();
    if (choose)
        chooseKeyboardItem();
    else
        moveKeyboardItem(key);
}

std::optional<IndexPath> CollectionView::firstKeyboardItem() const {
    if (!selected_.empty()) return *selected_.begin();
    for (int s = 0; s < numberOfSections(); ++s)
        if (numberOfItems(s) > 0) return IndexPath{s, 0};
    return std::nullopt;
}

// The arrows move the ring, not the selection, so a list whose items open a screen (the
// save formats) can be gone through before one is chosen; the ringed item stays in view.
void CollectionView::moveKeyboardItem(int key) {
    if (!prepared_) prepareLayout();
    const std::optional<IndexPath> target = keyboardItem_ && isValid(*keyboardItem_)
                                                ? neighbour(*keyboardItem_, key)
                                                : firstKeyboardItem();
    if (!target) return;
    keyboardItem_ = target;
    scrollToItem(*target, ScrollPosition::Nearest, false);
    showFocusRing();
}

void CollectionView::setKeyboardItem(IndexPath indexPath) {
    if (!prepared_) prepareLayout();
    if (!isValid(indexPath)) return;
    keyboardItem_ = indexPath;
    scrollToItem(indexPath, ScrollPosition::Nearest, false);
    showFocusRing();
}

void CollectionView::chooseKeyboardItem() {
    if (!keyboardItem_ || !isValid(*keyboardItem_)) keyboardItem_ = firstKeyboardItem();
    if (!keyboardItem_) return;
    const IndexPath item = *keyboardItem_;
    scrollToItem(item, ScrollPosition::Nearest, false);
    userSelect(item);
    showFocusRing();
}

void CollectionView::showFocusRing() {
    if (!focusRing_) focusRing_ = new FocusRing(contentView());
    CollectionViewCell* cell = keyboardItem_ ? cellForItem(*keyboardItem_) : nullptr;
    focusRing_->surround(hasFocus() && cell && cell->isVisibleTo(this) ? cell->geometry()
                                                                       : QRect());
}

void CollectionView::focusInEvent(QFocusEvent* event) {
    ScrollView::focusInEvent(event);
    if (!keyboardItem_ || !isValid(*keyboardItem_)) keyboardItem_ = firstKeyboardItem();
    showFocusRing();
}

void CollectionView::focusOutEvent(QFocusEvent* event) {
    ScrollView::focusOutEvent(event);
    showFocusRing();
}

} // namespace duet
