#pragma once

#include "platform/media/YuvFrame.h"
#include "platform/media/YuvPixelOperation.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace duet {

// A per-pixel operation baked into a table over Y'CbCr, so that a frame in its own 4:2:0 goes
// through it without turning each pixel into RGB and back. For every pair of chroma samples
// the table holds what the operation makes of the pixel at luma 0, 4, 8 ... 256: the RGB
// those samples give, through the operation, back as Y'CbCr in quarter levels. A pixel's
// luma falls between two of them and is interpolated; the block's chroma is the mean of its
// pixels', as applyPixelOperation has them. The four pixels of a block share their chroma,
// so they read the same short run of the table.
//
// The table is made on first use, on every core (about 4 million pixels through the
// operation, 17 MB), so that a composition can carry one without the cost where it is never
// drawn, and every renderer of the composition shares it.
class YuvPixelTable {
public:
    explicit YuvPixelTable(RgbaRowOperation operation);

    // The frame through the operation, in place.
    void apply(YuvFrame& frame) const;
    // The same from a frame of the target's size into the target.
    void apply(const YuvFrame& source, YuvFrame& target) const;

private:
    void build() const;

    RgbaRowOperation operation_;
    mutable std::once_flag built_;
    mutable std::unique_ptr<uint32_t[]> table_;
};

} // namespace duet
