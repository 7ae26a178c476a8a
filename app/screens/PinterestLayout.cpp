/*
 * Lays out items of differing heights in equal columns. prepare computes every frame once into
 * cache_, and the queries for a rectangle or an item only read that cache. While cache_ holds
 * anything, prepare returns at once and the frames stay as they are.
 */
#include "app/screens/PinterestLayout.h"

#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <array>

namespace duet::app {

double PinterestLayout::usableWidth() const {
    const CollectionView* view = collectionView();
    if (!view) return 0;
    const QMarginsF inset = view->contentInset();
    return view->width() - inset.left() - inset.right();
}

void PinterestLayout::prepare() {
    CollectionView* view = collectionView();
    if (!cache_.empty() || !view) return;
    const double columnWidth = usableWidth() / numberOfColumns;
    std::array<double, numberOfColumns> xOffset{}, yOffset{};
    for (int c = 0; c < numberOfColumns; ++c)
        xOffset[std::size_t(c)] = c * columnWidth;
    // Locked once, so the delegate stays alive for the whole loop; without one, every photo gets
    // the default height.
    const auto answering = delegate.lock();
    std::size_t column = 0;
    const int count = view->numberOfSections() > 0 ? view->numberOfItems(0) : 0;
    for (int item = 0; item < count; ++item) {
        const IndexPath path{0, item};
        const double photo =
            answering ? answering->heightForPhotoAtIndexPath(*view, path) : defaultPhotoHeight;
        // The padding is added here and taken off again below, so with a padding of 6 a photo of
        // 200 takes 212 of the column and keeps its 200.
        const double height = photo + 2 * cellPadding;
        const QRectF frame(xOffset[column], yOffset[column], columnWidth, height);
        cache_.push_back(
            {path, frame.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding)});
        contentHeight_ = std::max(contentHeight_, frame.bottom());
        yOffset[column] += height;
        // Columns are filled in turn, not by which is shortest, so an item's column depends on its
        // index alone.
        column = (column + 1) % numberOfColumns;
    }
}

QSizeF PinterestLayout::collectionViewContentSize() const {
    return {usableWidth(), contentHeight_};
}

std::vector<CollectionViewLayoutAttributes>
PinterestLayout::layoutAttributesForElementsInRect(const QRectF& rect) const {
    std::vector<CollectionViewLayoutAttributes> found;
    std::copy_if(
        cache_.begin(), cache_.end(), std::back_inserter(found),
        [&rect](const CollectionViewLayoutAttributes& a) { return a.frame.intersects(rect); });
    return found;
}

std::optional<CollectionViewLayoutAttributes>
PinterestLayout::layoutAttributesForItem(IndexPath indexPath) const {
    // Entries are stored in item order for section 0 only, so the item number is the cache index;
    // anything else has no attributes.
    if (indexPath.section != 0 || indexPath.item < 0 ||
        std::size_t(indexPath.item) >= cache_.size())
        return std::nullopt;
    return cache_[std::size_t(indexPath.item)];
}

} // namespace duet::app
