#pragma once

#include <cstdint>

namespace duet::bt601 {

// BT.601 limited range in 16-bit fixed point: the matrix every decoder and the encoder here
// assume for frames that say nothing of their colours. Shared by the two ways a per-pixel
// operation meets a frame in its own 4:2:0 (YuvPixelOperation, YuvPixelTable), so that both
// see the same RGB for the same samples.
constexpr int kShift = 16, kHalf = 1 << (kShift - 1);
constexpr int kLuma = 76309;                              // 255 / 219
constexpr int kRedFromCr = 104597, kBlueFromCb = 132201;  // 1.402, 1.772 scaled by 255 / 224
constexpr int kGreenFromCb = 25675, kGreenFromCr = 53279; // 0.344, 0.714 scaled likewise
constexpr int kYr = 16829, kYg = 33039, kYb = 6416;       // 0.299, 0.587, 0.114 by 219 / 255
constexpr int kCbR = -9714, kCbG = -19071, kCbB = 28784;  // chroma rows by 224 / 255
constexpr int kCrR = 28784, kCrG = -24103, kCrB = -4681;

// Kept in 32 bits, which the word-wide loops vectorise best.
inline uint32_t clampedWord(int v) {
    return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// One pixel's luma with its block's chroma (each less 128) as an opaque RGBA word, red in
// the lowest byte.
inline uint32_t rgbaWord(int luma, int u, int v) {
    int c = (luma - 16) * kLuma + kHalf;
    uint32_t r = clampedWord((c + kRedFromCr * v) >> kShift);
    uint32_t g = clampedWord((c - kGreenFromCb * u - kGreenFromCr * v) >> kShift);
    uint32_t b = clampedWord((c + kBlueFromCb * u) >> kShift);
    return r | g << 8 | b << 16 | 0xFF000000u;
}

} // namespace duet::bt601
