#pragma once

#include "platform/ui/CollectionViewLayout.h"

#include <QMarginsF>

namespace duet {

enum class ScrollDirection { Vertical, Horizontal };

// Items in lines, in the order of their index paths: a vertical layout fills rows from
// left to right and stacks them downwards; a horizontal one fills columns from top to
// bottom and stacks them to the right. A line ends when the next item would pass the
// section's inset from the collection view's bounds (less its content inset); items on a
// line are the inter-item spacing apart and centred across it, lines the line spacing
// apart. Sizes, insets and spacings come from the collection view's delegate hooks where
// set, else from the values here. Everything is computed in prepare() and served from
// then on, so a scrolled frame only filters a list.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection direction);
    QSizeF itemSize() const { return itemSize_; }
    void setItemSize(QSizeF size);
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    QMarginsF sectionInset() const { return sectionInset_; }
    void setSectionInset(QMarginsF inset);

    void prepare() override;
    QSizeF collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes>
    layoutAttributesForElementsInRect(const QRectF& rect) const override;
    std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForItem(IndexPath indexPath) const override;

private:
    struct Section;
    // The sizes, insets and spacings of a section, turned so that lines always run across.
    Section sectionAt(int section) const;
    void placeSection(int section, double& along, double lineLength);
    void changed();

    ScrollDirection direction_ = ScrollDirection::Vertical;
    QSizeF itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    QMarginsF sectionInset_;

    std::vector<CollectionViewLayoutAttributes> items_;
    QSizeF contentSize_;
};

} // namespace duet
