#include "photo/MixedPicture.h"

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
void mixBytes(const uint8_t* __restrict a, const uint8_t* __restrict b, uint8_t* __restrict o,
              size_t n, uint16_t w0, uint16_t w1) {
    for (size_t i = 0; i < n; ++i)
        o[i] = uint8_t(uint16_t(a[i] * w0 + b[i] * w1 + 128) >> 8);
}

bool sameLayout(const Bitmap& a, const Bitmap& b) {
    return a.width() == b.width() && a.height() == b.height() && a.format() == b.format();
}

} // namespace

ImagePtr MixedPicture::make(const ImagePtr& at0, const ImagePtr& at1, double alpha) {
    if (!at0 || !at1) return nullptr;
    auto p0 = at0->bitmap(), p1 = at1->bitmap();
    if (!p0 || !p1 || p0->isEmpty() || !sameLayout(*p0, *p1)) return nullptr;
    return Image::lazy(std::make_shared<MixedPicture>(at0, at1, alpha), at1->scale());
}

// Weights in 1/256ths keep the loop in 16-bit lanes, which the compiler vectorises.
MixedPicture::MixedPicture(ImagePtr at0, ImagePtr at1, double alpha)
    : at0_(std::move(at0)), at1_(std::move(at1)) {
    w1_ = uint16_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 256));
    w0_ = uint16_t(256 - w1_);
}

Rect MixedPicture::extent() const {
    auto p = at0_->bitmap();
    return Rect(0, 0, p->width(), p->height());
}

std::optional<Bitmap> MixedPicture::render(const Rect& region) const {
    auto p0 = at0_->bitmap(), p1 = at1_->bitmap();
    const Rect r = region.integral().intersection(extent());
    if (r.isEmpty()) return std::nullopt;
    const int x = int(r.minX()), y = int(r.minY()), w = int(r.width()), h = int(r.height());
    const size_t bytes = bytesPerPixel(p0->format());
    // Every byte of every row is written below, so the zero fill would be a wasted pass.
    Bitmap out = Bitmap::uninitialized(w, h, p0->format(), p0->colorSpace());
    const size_t offset = bytes * size_t(x);
    mixRows(p0->row(y) + offset, p0->stride(), p1->row(y) + offset, p1->stride(), out.data(),
            out.stride(), std::min(out.stride(), bytes * size_t(w)), h);
    return out;
}

void MixedPicture::mixRow(const uint8_t* p0, const uint8_t* p1, uint8_t* out, size_t bytes) const {
    mixBytes(p0, p1, out, bytes, w0_, w1_);
}

void MixedPicture::mixRows(const uint8_t* p0, size_t stride0, const uint8_t* p1, size_t stride1,
                           uint8_t* out, size_t strideOut, size_t rowBytes, int rows) const {
    // A slider frame waits for the whole mix: the rows are split over the pool.
    parallelFor(0, rows, rowsPerTask, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            mixRow(p0 + stride0 * size_t(y), p1 + stride1 * size_t(y), out + strideOut * size_t(y),
                   rowBytes);
    });
}

} // namespace duet
