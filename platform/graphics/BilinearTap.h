#pragma once

#include <algorithm>

namespace duet {

// Where a bilinear sample falls along one axis of a picture: the two pixels it lies between
// (clamped at the picture's edges) and the second one's weight in 1/256ths, rounded.
struct BilinearTap {
    int first, second, weight;
};

// The tap at position `s` in picture pixels (pixel i's centre at i + 0.5) on a side of
// `size` pixels.
inline BilinearTap bilinearTap(double s, int size) {
    const double u = std::clamp(s - 0.5, 0.0, double(size - 1));
    const int i0 = int(u);
    return {i0, std::min(i0 + 1, size - 1), int((u - i0) * 256 + 0.5)};
}

// The tap of device pixel `pixel` on a picture of `size` pixels stretched over the device
// span [start, start + length).
inline BilinearTap bilinearTapOfPixel(int pixel, double start, double length, int size) {
    return bilinearTap((pixel + 0.5 - start) / length * size, size);
}

} // namespace duet
