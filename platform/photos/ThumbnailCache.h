#pragma once

#include "platform/graphics/Image.h"
#include "platform/photos/ImageRequestOptions.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace duet {

// Pictures already made for a request, kept in memory up to a byte budget; the least
// recently used go first. The file's modification time is part of the key, so a changed
// file never serves its old picture. Thread-safe.
class ThumbnailCache {
public:
    struct Key {
        std::string identifier;
        PixelSize size;
        ImageContentMode mode = ImageContentMode::AspectFill;
        int64_t modificationTime = 0;

        auto tied() const {
            return std::tie(identifier, size.width, size.height, mode, modificationTime);
        }
        bool operator<(const Key& other) const { return tied() < other.tied(); }
    };

    explicit ThumbnailCache(size_t byteBudget);

    ImagePtr find(const Key& key);
    // Keeps the picture unless it alone is larger than the budget.
    void insert(const Key& key, ImagePtr image);
    void removeAll();

    size_t byteCount() const;
    size_t count() const;
    size_t byteBudget() const { return budget_; }

private:
    using Order = std::list<Key>; // most recently used first
    struct Entry {
        ImagePtr image;
        size_t bytes = 0;
        Order::iterator position;
    };
    static size_t bytesOf(const Image& image);
    void evictToFit();

    size_t budget_;
    mutable std::mutex mutex_;
    std::map<Key, Entry> entries_;
    Order order_;
    size_t bytes_ = 0;
};

} // namespace duet
