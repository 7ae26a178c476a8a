#pragma once

#include "platform/graphics/Image.h"

#include <QImage>
#include <QSize>
#include <list>
#include <map>
#include <memory>
#include <tuple>

namespace duet {

// Smooth copies of pictures at the pixel size a view showed them, kept across views: a
// grid's recycled cell that shows a picture again (scrolling back) draws the copy made the
// first time instead of scaling the picture anew, which is most of a scrolled frame's cost.
// Least recently used copies go first once the budget is spent. Main thread only.
class ScaledImageCache {
public:
    static constexpr size_t defaultBudgetBytes = size_t(64) << 20;

    static ScaledImageCache& shared();
    explicit ScaledImageCache(size_t budgetBytes = defaultBudgetBytes);

    // The copy of `image` at `pixels` and `devicePixelRatio`, or a null QImage.
    QImage find(const ImagePtr& image, QSize pixels, double devicePixelRatio);
    void insert(const ImagePtr& image, QImage scaled);
    size_t bytes() const { return bytes_; }

private:
    using Key = std::tuple<const Image*, int, int, double>;
    struct Entry {
        Key key;
        std::weak_ptr<const Image> image; // the address alone could be a later picture's
        QImage scaled;
    };
    void erase(std::list<Entry>::iterator entry);

    size_t budget_, bytes_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::map<Key, std::list<Entry>::iterator> index_;
};

} // namespace duet
