#include "platform/ui/CollectionViewLayout.h"

#include <algorithm>

namespace duet {

std::optional<CollectionViewLayoutAttributes>
CollectionViewLayout::layoutAttributesForItem(IndexPath indexPath) const {
    // Items of no size meet no rectangle, so ask for a rectangle a little larger.
    const QSizeF size = collectionViewContentSize();
    const auto all =
        layoutAttributesForElementsInRect(QRectF(-1, -1, size.width() + 2, size.height() + 2));
    const auto it = std::find_if(all.begin(), all.end(),
                                 [&](const auto& a) { return a.indexPath == indexPath; });
    if (it == all.end()) return std::nullopt;
    return *it;
}

} // namespace duet
