#pragma once

#include "platform/graphics/Image.h"
#include "platform/imaging/FilterDefinition.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace duet {

// A per-pixel colour operation in one pass: on unpremultiplied colour in 0...1, optionally
// the minimum component first, then a 3 x 4 matrix (each output channel a weighted sum of
// r, g, b plus an offset), then optional per-channel curves on the 8-bit result. Alpha is
// kept. With linearLight the matrix works on decoded light rather than on sRGB values.
struct PointKernel {
    using Matrix = std::array<float, 12>; // rows r, g, b: [wr wg wb offset]
    using Curves = std::array<std::array<uint8_t, 256>, 3>;

    static constexpr Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

    Matrix matrix = identity;
    bool minimumComponent = false;
    bool linearLight = false;
    std::shared_ptr<const Curves> curves;

    // Applies the kernel to n premultiplied RGBA pixels; src and dst may be the same.
    void apply(const uint8_t* src, uint8_t* dst, int n) const;
    // When every output channel depends on its own input channel alone (no minimum, no
    // mixing in the matrix), the whole kernel as one table per channel; otherwise nothing.
    std::shared_ptr<const Curves> channelTables() const;
};

// The kernel as an operation on rows of pixels: on 8-bit straight levels in fixed point when
// its matrix allows (within one level of exact arithmetic), with channel-by-channel kernels
// that need floats, such as those in linear light, folded into per-channel tables.
PixelOperation pointKernelOperation(PointKernel kernel);

// Copies the part of `input` that falls in the region at (x0, y0) into `out`, row by row
// over the thread pool, through `rowKernel(src, dst, n)`.
void forEachInputRow(const Bitmap& input, Bitmap& out, int x0, int y0,
                     const std::function<void(const uint8_t*, uint8_t*, int, int y)>& rowKernel);

} // namespace duet
