/*
 * A map finds a picture by its key, and a list holds the same keys in order of use; each entry
 * keeps an iterator to its place in the list. find() moves a key to the front, insert() adds one
 * there and then evicts from the back. evictToFit() relies on its caller holding the mutex.
 */
#include "platform/photos/ThumbnailCache.h"

namespace duet {

ThumbnailCache::ThumbnailCache(size_t byteBudget) : budget_(byteBudget) {}

size_t ThumbnailCache::bytesOf(const Image& image) {
    auto pixels = image.bitmap();
    return pixels ? pixels->byteCount() : 0;
}

ImagePtr ThumbnailCache::find(const Key& key) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    // splice moves the node without copying it, so the stored iterator stays valid.
    order_.splice(order_.begin(), order_, found->second.position);
    return found->second.image;
}

void ThumbnailCache::insert(const Key& key, ImagePtr image) {
    if (!image) return;
    size_t bytes = bytesOf(*image);
    if (bytes > budget_) return;
    std::lock_guard lock(mutex_);
    if (auto found = entries_.find(key); found != entries_.end()) {
        bytes_ -= found->second.bytes;
        order_.erase(found->second.position);
        entries_.erase(found);
    }
    order_.push_front(key);
    entries_.emplace(key, Entry{std::move(image), bytes, order_.begin()});
    bytes_ += bytes;
    evictToFit();
}

void ThumbnailCache::evictToFit() {
    // With a budget of 100, A at 60 (oldest) and B at 30, adding C at 50 makes 140; dropping A
    // leaves 80 and the loop ends.
    while (bytes_ > budget_ && !order_.empty()) {
        auto found = entries_.find(order_.back());
        bytes_ -= found->second.bytes;
        entries_.erase(found);
        order_.pop_back();
    }
}

void ThumbnailCache::removeAll() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    order_.clear();
    bytes_ = 0;
}

size_t ThumbnailCache::byteCount() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

size_t ThumbnailCache::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

} // namespace duet
