#pragma once

#include "platform/ui/IndexPath.h"

#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace duet {

class CollectionView;

// Where one item sits, in the collection view's content coordinates.
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    QRectF frame;
};

// Places a collection view's items. The collection view calls prepare() before it lays out
// after anything that may move items (a reload, a size or inset change, invalidation), then
// asks for the content size and for the items in the rectangle it shows. A layout may keep
// what prepare computed for as long as it likes: the staggered grid computes once and
// serves its cache from then on.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    // The collection view this layout is installed on; null before that.
    CollectionView* collectionView() const { return collectionView_; }

    virtual void prepare() {}
    virtual QSizeF collectionViewContentSize() const = 0;
    // Every item whose frame meets `rect`.
    virtual std::vector<CollectionViewLayoutAttributes>
    layoutAttributesForElementsInRect(const QRectF& rect) const = 0;
    // One item's attributes; nothing for an item the layout does not place. The default
    // looks the item up among all elements of the content.
    virtual std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForItem(IndexPath indexPath) const;
    // Drops what prepare computed, when the layout wants to be asked again.
    virtual void invalidateLayout() {}

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
};

} // namespace duet
