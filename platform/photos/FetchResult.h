#pragma once

#include "platform/photos/LibraryAsset.h"

#include <cstddef>
#include <vector>

namespace duet {

// The assets a fetch found, in the order asked for (newest first). A snapshot: later
// changes to the library do not alter it.
class FetchResult {
public:
    FetchResult() = default;
    explicit FetchResult(std::vector<LibraryAsset> assets) : assets_(std::move(assets)) {}

    size_t count() const { return assets_.size(); }
    bool empty() const { return assets_.empty(); }
    const LibraryAsset& operator[](size_t index) const { return assets_[index]; }
    const LibraryAsset& at(size_t index) const { return assets_.at(index); }
    const std::vector<LibraryAsset>& assets() const { return assets_; }
    auto begin() const { return assets_.begin(); }
    auto end() const { return assets_.end(); }

private:
    std::vector<LibraryAsset> assets_;
};

} // namespace duet
