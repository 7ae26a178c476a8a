#include "platform/graphics/PngRowFilter.h"

#include <cstdlib>
#include <cstring>

namespace duet {

namespace {

enum FilterType : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// Written without branches on the data so that the loop vectorises.
inline uint8_t paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    int nearest = pb < pa ? b : a;
    int least = pb < pa ? pb : pa;
    return uint8_t(pc < least ? c : nearest);
}

void filterSub(const uint8_t* x, size_t n, size_t bpp, uint8_t* out) {
    for (size_t i = 0; i < bpp && i < n; ++i)
        out[i] = x[i];
    for (size_t i = bpp; i < n; ++i)
        out[i] = uint8_t(x[i] - x[i - bpp]);
}

void filterUp(const uint8_t* x, const uint8_t* b, size_t n, uint8_t* out) {
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t(x[i] - b[i]);
}

void filterAverage(const uint8_t* x, const uint8_t* b, size_t n, size_t bpp, uint8_t* out) {
    for (size_t i = 0; i < bpp && i < n; ++i)
        out[i] = uint8_t(x[i] - (b[i] >> 1));
    for (size_t i = bpp; i < n; ++i)
        out[i] = uint8_t(x[i] - ((unsigned(x[i - bpp]) + b[i]) >> 1));
}

void filterPaeth(const uint8_t* x, const uint8_t* b, size_t n, size_t bpp, uint8_t* out) {
    for (size_t i = 0; i < bpp && i < n; ++i)
        out[i] = uint8_t(x[i] - b[i]); // a and c are zero: the prediction is b
    for (size_t i = bpp; i < n; ++i)
        out[i] = uint8_t(x[i] - paeth(x[i - bpp], b[i], b[i - bpp]));
}

// The usual measure of how well a filtered row will deflate: its bytes taken as signed
// differences, summed by size.
unsigned long cost(const uint8_t* filtered, size_t n) {
    unsigned long sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += unsigned(filtered[i] < 128 ? filtered[i] : 256 - filtered[i]);
    return sum;
}

} // namespace

PngRowFilter::PngRowFilter(RowFilter filter, size_t rowBytes, int bytesPerPixel)
    : filter_(filter), rowBytes_(rowBytes), bpp_(size_t(bytesPerPixel > 0 ? bytesPerPixel : 1)) {
    if (filter_ == RowFilter::Adaptive) trial_.resize(4 * rowBytes_);
}

void PngRowFilter::apply(const uint8_t* row, const uint8_t* above, uint8_t* out) {
    size_t n = rowBytes_;
    if (filter_ == RowFilter::None) {
        std::memcpy(out, row, n);
        return;
    }
    if (filter_ == RowFilter::Up) {
        out[0] = kUp;
        filterUp(row, above, n, out + 1);
        return;
    }
    uint8_t* candidates[4] = {trial_.data(), trial_.data() + n, trial_.data() + 2 * n,
                              trial_.data() + 3 * n};
    filterSub(row, n, bpp_, candidates[0]);
    filterUp(row, above, n, candidates[1]);
    filterAverage(row, above, n, bpp_, candidates[2]);
    filterPaeth(row, above, n, bpp_, candidates[3]);
    const uint8_t* best = row;
    uint8_t type = kNone;
    unsigned long least = cost(row, n);
    for (uint8_t t = kSub; t <= kPaeth; ++t) {
        unsigned long c = cost(candidates[t - 1], n);
        if (c < least) least = c, best = candidates[t - 1], type = t;
    }
    out[0] = type;
    std::memcpy(out + 1, best, n);
}

} // namespace duet
