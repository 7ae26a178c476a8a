#pragma once

#include "platform/photos/ThumbnailCache.h"

#include <cstdint>
#include <filesystem>

namespace duet {

// The thumbnail cache's pictures kept on disk, so that the next launch shows its grid
// without decoding the photos again: each small opaque picture as a JPEG in one folder,
// named by its key (the asset, the size, the content mode and the file's modification
// time, so a changed file never finds its old picture). Only pictures up to kMaxPixels
// are kept: grid cells and slots, not full-size copies. Thread-safe: every file is written
// under a temporary name and renamed, and a file that cannot be read is a miss.
class ThumbnailStore {
public:
    static constexpr int kMaxPixels = 600 * 600;

    // An empty folder keeps nothing.
    explicit ThumbnailStore(std::filesystem::path folder);

    ImagePtr find(const ThumbnailCache::Key& key) const;
    // Keeps the picture when it is small and opaque; failures are quiet (it is a cache).
    void insert(const ThumbnailCache::Key& key, const Image& image) const;

    std::filesystem::path fileFor(const ThumbnailCache::Key& key) const;

    // Removes the oldest pictures (by when they were written) until the rest take at most
    // `byteBudget`: pictures of photos long gone or changed go first.
    void trim(std::uintmax_t byteBudget) const;

private:
    std::filesystem::path folder_;
};

} // namespace duet
