/*
 * Breaks a collection view's items into lines and keeps the resulting frames in one list.
 * prepare() turns the view's inset and size, has placeSection() append the sections through a
 * shared running position, then turns the frames back for horizontal scrolling. The two queries
 * read that list, so they answer for the last prepare(). Setters store their value and ask the
 * view to invalidate.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {

// Infinite, NaN and negative values become 0, so a bad answer from a delegate hook can't move the
// running position backwards or turn it into NaN.
double sane(double value) {
    return std::isfinite(value) ? std::max(0.0, value) : 0.0;
}

QSizeF sane(QSizeF size) {
    return {sane(size.width()), sane(size.height())};
}

QMarginsF sane(QMarginsF m) {
    return {sane(m.left()), sane(m.top()), sane(m.right()), sane(m.bottom())};
}

// The layout is computed as if it scrolled vertically (lines are rows); a horizontal one
// is the same computation turned over the diagonal.
QSizeF turned(QSizeF s, bool turn) {
    // Turning is its own inverse: item sizes go into working coordinates with it and the content
    // size comes back with it.
    return turn ? s.transposed() : s;
}

QMarginsF turned(QMarginsF m, bool turn) {
    return turn ? QMarginsF(m.top(), m.left(), m.bottom(), m.right()) : m;
}

QRectF turned(const QRectF& r, bool turn) {
    return turn ? QRectF(r.y(), r.x(), r.height(), r.width()) : r;
}

} // namespace

struct CollectionViewFlowLayout::Section {
    QMarginsF inset;
    double lineSpacing;
    double interitemSpacing;
};

void CollectionViewFlowLayout::setScrollDirection(ScrollDirection direction) {
    direction_ = direction;
    changed();
}

void CollectionViewFlowLayout::setItemSize(QSizeF size) {
    itemSize_ = sane(size);
    changed();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
    lineSpacing_ = sane(spacing);
    changed();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing) {
    interitemSpacing_ = sane(spacing);
    changed();
}

void CollectionViewFlowLayout::setSectionInset(QMarginsF inset) {
    sectionInset_ = sane(inset);
    changed();
}

void CollectionViewFlowLayout::changed() {
    // Before installation there is no view to tell; the value is simply there for a later
    // prepare() to read.
    if (auto* view = collectionView()) view->invalidateLayout();
}

CollectionViewFlowLayout::Section CollectionViewFlowLayout::sectionAt(int section) const {
    const auto& d = collectionView()->delegate();
    const bool turn = direction_ == ScrollDirection::Horizontal;
    return {
        turned(sane(d.insetForSection ? d.insetForSection(section) : sectionInset_), turn),
        sane(d.minimumLineSpacing ? d.minimumLineSpacing(section) : lineSpacing_),
        sane(d.minimumInteritemSpacing ? d.minimumInteritemSpacing(section) : interitemSpacing_)};
}

void CollectionViewFlowLayout::prepare() {
    items_.clear();
    contentSize_ = {};
    CollectionView* view = collectionView();
    if (!view) return;
    const bool turn = direction_ == ScrollDirection::Horizontal;
    const QMarginsF inset = turned(view->contentInset(), turn);
    const QSizeF bounds = turned(QSizeF(view->size()), turn);
    // A view 400 wide with content insets of 20 on both sides gives lines of 360. Insets wider
    // than the view give 0, not a negative length.
    const double lineLength = std::max(0.0, bounds.width() - inset.left() - inset.right());
    double along = 0;
    for (int s = 0; s < view->numberOfSections(); ++s)
        placeSection(s, along, lineLength);
    // Frames turn back only after the last section, since placeSection() measures and centres in
    // working coordinates.
    if (turn)
        for (auto& item : items_)
            item.frame = turned(item.frame, true);
    contentSize_ = turned(QSizeF(lineLength, along), turn);
}

// Fills lines across `lineLength` and stacks them from `along` on; each finished line's
// items are centred across the line's thickness.
void CollectionViewFlowLayout::placeSection(int section, double& along, double lineLength) {
    CollectionView* view = collectionView();
    const auto& d = view->delegate();
    const bool turn = direction_ == ScrollDirection::Horizontal;
    const Section s = sectionAt(section);
    const double end = lineLength - s.inset.right();
    along += s.inset.top();
    double across = s.inset.left(), thickness = 0;
    std::size_t lineStart = items_.size();
    const auto finishLine = [&] {
        for (std::size_t i = lineStart; i < items_.size(); ++i) {
            QRectF& f = items_[i].frame;
            f.moveTop(along + (thickness - f.height()) / 2);
        }
        along += thickness;
        lineStart = items_.size();
    };
    for (int item = 0; item < view->numberOfItems(section); ++item) {
        const IndexPath indexPath{section, item};
        const QSizeF size =
            turned(sane(d.sizeForItem ? d.sizeForItem(indexPath) : itemSize_), turn);
        const bool first = items_.size() == lineStart;
        // With `end` at 320, items 100 wide and spacing 10, the third item ends at 210 + 10 + 100
        // = 320 and stays; the fourth would end at 430 and wraps. The 1e-6 keeps rounding errors
        // from wrapping an exact fit. A line's first item is placed whatever its width, so an
        // oversized one overhangs instead of leaving an empty line before it.
        if (!first && across + s.interitemSpacing + size.width() > end + 1e-6) {
            finishLine();
            along += s.lineSpacing;
            across = s.inset.left();
            thickness = 0;
        } else if (!first) {
            across += s.interitemSpacing;
        }
        items_.push_back({indexPath, QRectF(QPointF(across, along), size)});
        across += size.width();
        thickness = std::max(thickness, size.height());
    }
    // Closes the last line, which no wrap has closed. An empty section has thickness 0 and adds
    // just its two insets.
    finishLine();
    along += s.inset.bottom();
}

std::vector<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRectF& rect) const {
    std::vector<CollectionViewLayoutAttributes> found;
    for (const auto& item : items_)
        if (item.frame.intersects(rect)) found.push_back(item);
    return found;
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForItem(IndexPath indexPath) const {
    // Binary search needs items_ in ascending index path order, which prepare() gives by walking
    // sections and items upwards.
    const auto it = std::lower_bound(
        items_.begin(), items_.end(), indexPath,
        [](const CollectionViewLayoutAttributes& a, IndexPath p) { return a.indexPath < p; });
    if (it == items_.end() || it->indexPath != indexPath) return std::nullopt;
    return *it;
}

} // namespace duet
