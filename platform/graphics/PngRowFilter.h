#pragma once

#include "platform/graphics/ParallelDeflate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace duet {

// Stores rows the way PNG's filters do: a filter-type byte, then each byte less its
// prediction from the pixel to the left (a), the byte above (b) and the one above-left (c).
// Keeps the scratch rows an adaptive choice needs, so make one per thread.
class PngRowFilter {
public:
    PngRowFilter(RowFilter filter, size_t rowBytes, int bytesPerPixel);

    // Writes rowBytes + 1 bytes to `out`; `above` is the previous row as it was before
    // filtering (zeros above the first row).
    void apply(const uint8_t* row, const uint8_t* above, uint8_t* out);

private:
    RowFilter filter_;
    size_t rowBytes_;
    size_t bpp_;
    std::vector<uint8_t> trial_; // four filtered candidates, one after another
};

} // namespace duet
