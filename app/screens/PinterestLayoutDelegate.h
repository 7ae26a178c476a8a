#pragma once

#include "platform/ui/IndexPath.h"

namespace duet {
class CollectionView;
}

namespace duet::app {

// Answers how tall an item's photo is, for the staggered grid.
class PinterestLayoutDelegate {
public:
    virtual ~PinterestLayoutDelegate() = default;
    virtual double heightForPhotoAtIndexPath(CollectionView& collectionView,
                                             IndexPath indexPath) = 0;
};

} // namespace duet::app
