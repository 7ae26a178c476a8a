#include "photo/BlendMix.h"

#include "platform/base/ParallelFor.h"
#include "platform/imaging/KernelClones.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {

// Enough rows that a task's work outweighs handing it to a thread.
constexpr int rowsPerTask = 64;

// 255 * 256 + 128 fits 16 bits, so the sum never leaves a 16-bit lane.
DUET_KERNEL_CLONES
void mixRow(const uint8_t* __restrict a, const uint8_t* __restrict b, uint8_t* __restrict o,
            size_t n, uint16_t w0, uint16_t w1) {
    for (size_t i = 0; i < n; ++i)
        o[i] = uint8_t(uint16_t(a[i] * w0 + b[i] * w1 + 128) >> 8);
}

} // namespace

bool blendIsLinearInAlpha(int index) {
    return index >= 0 && index <= 17 && index != 15 && index != 16;
}

ImagePtr mixImages(const ImagePtr& at0, const ImagePtr& at1, double alpha) {
    if (!at0 || !at1) return nullptr;
    auto p0 = at0->bitmap(), p1 = at1->bitmap();
    if (!p0 || !p1 || p0->width() != p1->width() || p0->height() != p1->height() ||
        p0->format() != p1->format() || p0->isEmpty())
        return nullptr;
    // Weights in 1/256ths keep the loop in 16-bit lanes, which the compiler vectorises.
    const int w1 = int(std::lround(std::clamp(alpha, 0.0, 1.0) * 256)), w0 = 256 - w1;
    // Every byte of every row is written below, so the zero fill would be a wasted pass.
    Bitmap out = Bitmap::uninitialized(p0->width(), p0->height(), p0->format(), p0->colorSpace());
    const size_t rowBytes = std::min({p0->stride(), p1->stride(), out.stride()});
    // A slider frame waits for the whole mix: the rows are split over the pool.
    parallelFor(0, out.height(), rowsPerTask, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            mixRow(p0->row(y), p1->row(y), out.row(y), rowBytes, uint16_t(w0), uint16_t(w1));
    });
    return Image::make(std::move(out), at1->scale());
}

} // namespace duet
