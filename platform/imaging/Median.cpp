#include "platform/imaging/Median.h"

#include "platform/base/ParallelFor.h"
#include "platform/imaging/KernelClones.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace duet {

namespace {

inline uint8_t med3(uint8_t a, uint8_t b, uint8_t c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The median of nine is the median of (the largest column minimum, the median column
// median, the smallest column maximum) once each column of three is sorted: a handful of
// byte min/max operations that vectorise across the whole row.
DUET_KERNEL_CLONES
void medianRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* lo, uint8_t* mi,
               uint8_t* hi, uint8_t* dst, int n) {
    int bytes = 4 * (n + 2);
    for (int i = 0; i < bytes; ++i) {
        uint8_t a = up[i], b = mid[i], c = down[i];
        lo[i] = std::min(std::min(a, b), c);
        hi[i] = std::max(std::max(a, b), c);
        mi[i] = med3(a, b, c);
    }
    for (int i = 0; i < 4 * n; ++i) {
        uint8_t l = std::max(std::max(lo[i], lo[i + 4]), lo[i + 8]);
        uint8_t h = std::min(std::min(hi[i], hi[i + 4]), hi[i + 8]);
        uint8_t m = med3(mi[i], mi[i + 4], mi[i + 8]);
        dst[i] = med3(l, m, h);
    }
}

// Row y of the input from column xs - 1 to xe, edges repeated.
void paddedRow(const Bitmap& input, int y, int xs, int xe, uint8_t* out) {
    const uint8_t* src = input.row(std::clamp(y, 0, input.height() - 1));
    int left = std::max(xs - 1, 0), right = std::min(xe, input.width() - 1);
    std::memcpy(out, src + 4 * left, 4);
    std::memcpy(out + 4, src + 4 * size_t(xs), 4 * size_t(xe - xs));
    std::memcpy(out + 4 * size_t(xe - xs + 1), src + 4 * right, 4);
}

} // namespace

void median3x3(const Bitmap& input, Bitmap& out, int x0, int y0) {
    int xs = std::max(0, x0), xe = std::min(input.width(), x0 + out.width());
    int ys = std::max(0, y0), ye = std::min(input.height(), y0 + out.height());
    if (xe <= xs || ye <= ys) return;
    int n = xe - xs;
    parallelFor(ys, ye, 32, [&](int begin, int end) {
        size_t bytes = 4 * size_t(n + 2);
        std::vector<uint8_t> rows(3 * bytes), sorted(3 * bytes);
        for (int y = begin; y < end; ++y) {
            for (int k = 0; k < 3; ++k)
                paddedRow(input, y - 1 + k, xs, xe, rows.data() + k * bytes);
            medianRow(rows.data(), rows.data() + bytes, rows.data() + 2 * bytes, sorted.data(),
                      sorted.data() + bytes, sorted.data() + 2 * bytes,
                      out.row(y - y0) + 4 * size_t(xs - x0), n);
        }
    });
}

} // namespace duet
