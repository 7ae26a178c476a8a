/*
 * Keeps scaled pictures in a list ordered by use, with a map from key to list position for lookup.
 * The two hold the same entries, and bytes_ is the sum of their image sizes. A hit in find() moves
 * to the front, while insert() adds there and evicts from the back.
 */
#include "platform/ui/ScaledImageCache.h"

namespace duet {

ScaledImageCache& ScaledImageCache::shared() {
    static ScaledImageCache cache;
    return cache;
}

ScaledImageCache::ScaledImageCache(size_t budgetBytes) : budget_(budgetBytes) {}

// The size and key are read before the list entry that holds them is destroyed.
void ScaledImageCache::erase(std::list<Entry>::iterator entry) {
    bytes_ -= size_t(entry->scaled.sizeInBytes());
    index_.erase(entry->key);
    entries_.erase(entry);
}

QImage ScaledImageCache::find(const ImagePtr& image, QSize pixels, double devicePixelRatio) {
    auto found = index_.find({image.get(), pixels.width(), pixels.height(), devicePixelRatio});
    if (found == index_.end()) return {};
    auto entry = found->second;
    // The same address may be a later picture's, once the first is freed: the copy must
    // belong to this very object.
    const auto owner = entry->image.lock();
    if (!owner || owner.owner_before(image) || image.owner_before(owner)) {
        erase(entry);
        return {};
    }
    // Splicing relinks the node without copying it, so the iterator in index_ stays valid.
    entries_.splice(entries_.begin(), entries_, entry);
    return entry->scaled;
}

void ScaledImageCache::insert(const ImagePtr& image, QImage scaled) {
    const size_t size = size_t(scaled.sizeInBytes());
    if (!image || size > budget_) return;
    Key key{image.get(), scaled.width(), scaled.height(), scaled.devicePixelRatio()};
    if (auto found = index_.find(key); found != index_.end()) erase(found->second);
    entries_.push_front({key, image, std::move(scaled)});
    index_[key] = entries_.begin();
    bytes_ += size;
    // The new copy fits the budget by itself, so eviction stops before reaching it.
    while (bytes_ > budget_)
        erase(std::prev(entries_.end()));
}

} // namespace duet
