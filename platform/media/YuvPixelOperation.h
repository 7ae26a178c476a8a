#pragma once

#include "platform/media/YuvFrame.h"

#include <cstdint>
#include <functional>

namespace duet {

// An operation on each pixel of a row of opaque premultiplied RGBA on its own, reading n
// pixels from src and writing them to dst (which may be src).
using RgbaRowOperation = std::function<void(const uint8_t* src, uint8_t* dst, int n)>;

// Applies the operation to a frame in place, in its own 4:2:0 form: each pair of rows
// becomes RGB (every pixel of a 2 x 2 block with the block's chroma, BT.601 limited range),
// goes through the operation, and comes back, each pixel's luma from its own result and the
// block's chroma from the mean of the four. The pairs are worked through on every core in
// one pass, without a picture-sized RGBA copy of the frame. An operation that changes
// nothing changes no sample of a colour inside RGB's gamut by more than one level. This is
// the exact route that YuvPixelTable, which video compositions use, is held to: the table
// gives the same frame without the conversions, within a level or two.
void applyPixelOperation(YuvFrame& frame, const RgbaRowOperation& operation);

} // namespace duet
