#pragma once

#include "app/screens/PinterestLayoutDelegate.h"
#include "platform/ui/CollectionViewLayout.h"

#include <memory>
#include <vector>

namespace duet::app {

// Two columns of cells of varying height, filled in turn (left, right, left, ...), each
// column growing by its own cells. Computed once, on the first prepare, and served from
// its cache afterwards: later changes of the items or their heights are not followed, and
// an item beyond the cache has no attributes.
class PinterestLayout : public CollectionViewLayout {
public:
    std::weak_ptr<PinterestLayoutDelegate> delegate;
    static constexpr int numberOfColumns = 2;
    static constexpr double cellPadding = 6.0;
    // The photo height of an item when there is no delegate.
    static constexpr double defaultPhotoHeight = 180;

    void prepare() override;
    QSizeF collectionViewContentSize() const override;
    std::vector<CollectionViewLayoutAttributes>
    layoutAttributesForElementsInRect(const QRectF& rect) const override;
    std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForItem(IndexPath indexPath) const override;

    const std::vector<CollectionViewLayoutAttributes>& cache() const { return cache_; }
    double contentHeight() const { return contentHeight_; }

private:
    double usableWidth() const;

    std::vector<CollectionViewLayoutAttributes> cache_;
    double contentHeight_ = 0;
};

} // namespace duet::app
