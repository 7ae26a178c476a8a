#include "platform/imaging/GaussianBlur.h"

#include "platform/base/ParallelFor.h"
#include "platform/imaging/KernelClones.h"
#include "platform/imaging/LargeBuffer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace duet {

namespace {

// Columns are blurred in strips this many pixels wide: wide enough to fill vector
// registers, narrow enough that a strip's working lines stay in the caches.
constexpr int stripPixels = 16;
// Rows are blurred this many at a time (see blurRows).
constexpr int rowGroup = 8;

// Adding and taking away this rounds a float below 2^22 to the nearest whole number.
constexpr float roundingShift = 0x1.8p23f;

// The sliding part of boxPass, built apart for rounded and plain outputs so that neither
// pays for the other's arithmetic; inlined into each of boxPass's clones.
template <bool rounded>
[[gnu::always_inline]] inline void slideBox(const float* __restrict in, float* __restrict out,
                                            int nOut, int r, int lanes, float* __restrict sum,
                                            float scale) {
    for (int i = 0; i < nOut; ++i) {
        const float* add = in + size_t(i + 2 * r) * lanes;
        const float* drop = in + size_t(i) * lanes;
        float* o = out + size_t(i) * lanes;
        for (int l = 0; l < lanes; ++l) {
            sum[l] += add[l];
            float v = sum[l] * scale;
            o[l] = rounded ? (v + roundingShift) - roundingShift : v;
            sum[l] -= drop[l];
        }
    }
}

// out[i] = the sum of in[i ... i + 2r], as a mean when `how` says so, for nOut elements of
// `lanes` interleaved floats: a "valid" box pass that shortens the line by 2r. Columns use
// wide lines of many lanes.
//
// A running sum carries the rounding of every step before, so a line started at another
// row would come out a hair different. Whole numbers whose sums stay below 2^24 add
// exactly, though: kept as sums, or as means rounded to whole numbers, every output is then
// a function of its own window alone, wherever the line begins.
DUET_KERNEL_CLONES
void boxPass(const float* __restrict in, float* __restrict out, int nOut, int r, int lanes,
             float* __restrict sum, const GaussianBlur::Arithmetic& how) {
    float scale = how.means ? 1.0f / float(2 * r + 1) : 1.0f;
    std::fill(sum, sum + lanes, 0.0f);
    for (int k = 0; k < 2 * r; ++k)
        for (int l = 0; l < lanes; ++l)
            sum[l] += in[size_t(k) * lanes + l];
    if (how.rounded)
        slideBox<true>(in, out, nOut, r, lanes, sum, scale);
    else
        slideBox<false>(in, out, nOut, r, lanes, sum, scale);
}

DUET_KERNEL_CLONES
void toBytes(const float* in, uint8_t* out, int n, float scale) {
    for (int i = 0; i < n; ++i)
        out[i] = uint8_t(std::clamp(in[i] * scale + 0.5f, 0.0f, 255.0f));
}

// Three box passes over a line of n + 2 * reach elements in `a`; returns where the result is.
float* threePasses(float* a, float* b, int n, const std::array<int, 3>& r, int lanes, float* sum,
                   const GaussianBlur::Arithmetic& how) {
    int len = n + 2 * (r[0] + r[1] + r[2]);
    for (int pass = 0; pass < 3; ++pass) {
        len -= 2 * r[size_t(pass)];
        boxPass(a, b, len, r[size_t(pass)], lanes, sum, how);
        std::swap(a, b);
    }
    return a;
}

DUET_KERNEL_CLONES
void toFloats(const uint8_t* in, float* out, int n, float scale) {
    for (int i = 0; i < n; ++i)
        out[i] = float(in[i]) * scale;
}

// The pixels of a row spread out one every `step` floats, and gathered back, rounded: the
// two ends of the row pass, built with the kernels since they touch every byte of the picture.
DUET_KERNEL_CLONES
void pixelsToFloats(const uint8_t* in, float* out, int n, int step) {
    for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c)
            out[size_t(x) * step + c] = in[4 * x + c];
}

DUET_KERNEL_CLONES
void floatsToPixels(const float* in, uint8_t* out, int n, int step) {
    for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c)
            out[4 * x + c] = uint8_t(std::clamp(in[size_t(x) * step + c] + 0.5f, 0.0f, 255.0f));
}

// Working lines, kept per thread: fresh large blocks would cost a page fault per 4 KiB
// every time, which on a virtual machine outweighs the arithmetic.
float* scratch(int slot, size_t floats) {
    thread_local std::vector<float> lines[3];
    auto& line = lines[slot];
    if (line.size() < floats) line.resize(floats);
    return line.data();
}

// Pixels [x0, x0 + n) of a row of w pixels as floats, one pixel every `step` floats; beyond
// the row transparent or the edge pixel repeated. No row at all gives transparent pixels.
void fillLine(const uint8_t* row, int w, int x0, int n, EdgeMode edges, float* out, int step) {
    auto put = [&](int x, const uint8_t* px) {
        for (int c = 0; c < 4; ++c)
            out[size_t(x - x0) * step + c] = px ? px[c] : 0.0f;
    };
    bool clamp = row && edges == EdgeMode::Clamp;
    int xs = std::max(x0, 0), xe = std::min(x0 + n, w);
    for (int x = x0; x < std::min(xs, x0 + n); ++x)
        put(x, clamp ? row : nullptr);
    if (row && xs < xe)
        pixelsToFloats(row + 4 * size_t(xs), out + size_t(xs - x0) * step, xe - xs, step);
    else
        for (int x = xs; x < xe; ++x)
            put(x, nullptr);
    for (int x = std::max(xe, x0); x < x0 + n; ++x)
        put(x, clamp ? row + 4 * (w - 1) : nullptr);
}

// The block of horizontally blurred rows, kept per thread from one render to the next: a
// video look blurs every frame at the same size, and a fresh block of tens of megabytes
// would cost its page faults every time. Every byte of it is written before it is read.
uint8_t* rowBlock(size_t bytes) {
    thread_local std::unique_ptr<LargeBuffer> block;
    if (!block || block->size() < bytes) {
        block.reset();
        block = std::make_unique<LargeBuffer>(bytes);
    }
    return block->ok() ? block->data() : nullptr;
}

std::array<int, 3> boxRadii(double sigma) {
    if (!(sigma > 0)) return {0, 0, 0};
    const int n = 3;
    double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0) --wl;
    int wu = wl + 2;
    double mIdeal = (12 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4);
    int m = int(std::lround(mIdeal));
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i)
        radii[size_t(i)] = ((i < m ? wl : wu) - 1) / 2;
    return radii;
}

// The rows keep plain means; they are rounded to bytes between the two directions.
constexpr GaussianBlur::Arithmetic rowArithmetic = {true, false, 1.0f, 1.0f};

// The columns add up whole numbers below 2^24 (see boxPass). While 255 times the product of
// the three widths stays there, the passes keep plain sums and the product divides once at
// the end. Wider blurs count in steps of a byte, the finest power of two of them whose sums
// over the widest box still stay below 2^24 (and at most 4096, below 2^22 where
// roundingShift rounds), and round each mean to a whole step.
GaussianBlur::Arithmetic columnArithmetic(const std::array<int, 3>& radii) {
    long product = 1, widest = 1;
    for (int r : radii) {
        product *= 2L * r + 1;
        widest = std::max(widest, 2L * r + 1);
    }
    if (255 * product < (1L << 24)) return {false, false, 1.0f, 1.0f / float(product)};
    int bits = 12;
    while (bits > 0 && (255L * widest << bits) >= (1L << 24))
        --bits;
    float steps = float(1 << bits);
    return {true, true, steps, 1.0f / steps};
}

} // namespace

// Past a few hundred pixels a blur is a flat wash, while its grown extent (three sigma on
// each side) would need ever more memory; larger radii are held there.
GaussianBlur::GaussianBlur(double sigma)
    : radii_(boxRadii(std::min(sigma, 500.0))), columns_(columnArithmetic(radii_)) {}

void GaussianBlur::render(const Bitmap& input, EdgeMode edges, Bitmap& out, int x0, int y0) const {
    int R = reach();
    int height = out.height() + 2 * R;
    uint8_t* rows = rowBlock(size_t(out.width()) * 4 * size_t(height));
    if (!rows) return;
    blurRows(input, edges, x0, y0 - R, rows, out.width(), height);
    blurColumns(rows, out);
}

// rows[j] is the horizontal blur of input row y0 + j over columns x0 ... . A running sum
// along one row is a chain of dependent additions, so rowGroup rows are blurred side by side
// as the lanes of one line, which keeps the vector units busy.
void GaussianBlur::blurRows(const Bitmap& input, EdgeMode edges, int x0, int y0, uint8_t* rows,
                            int W, int height) const {
    int R = reach(), w = input.width(), h = input.height();
    int groups = (height + rowGroup - 1) / rowGroup;
    const int lanes = 4 * rowGroup;
    parallelFor(0, groups, 2, [&](int begin, int end) {
        size_t floats = size_t(W + 2 * R) * lanes;
        float *a = scratch(0, floats), *b = scratch(1, floats), *sum = scratch(2, lanes);
        for (int g = begin; g < end; ++g) {
            int first = g * rowGroup, count = std::min(rowGroup, height - first);
            for (int k = 0; k < rowGroup; ++k) {
                int y = y0 + first + k;
                if (edges == EdgeMode::Clamp) y = std::clamp(y, 0, h - 1);
                const uint8_t* src = k < count && y >= 0 && y < h ? input.row(y) : nullptr;
                fillLine(src, w, x0 - R, W + 2 * R, edges, a + 4 * k, lanes);
            }
            const float* blurred = threePasses(a, b, W, radii_, lanes, sum, rowArithmetic);
            for (int k = 0; k < count; ++k) {
                uint8_t* dst = rows + size_t(first + k) * 4 * W;
                floatsToPixels(blurred + 4 * k, dst, W, lanes);
            }
        }
    });
}

void GaussianBlur::blurColumns(const uint8_t* rows, Bitmap& out) const {
    int R = reach(), W = out.width(), H = out.height();
    int strips = (W + stripPixels - 1) / stripPixels;
    parallelFor(0, strips, 1, [&](int begin, int end) {
        size_t floats = size_t(H + 2 * R) * 4 * stripPixels;
        float *a = scratch(0, floats), *b = scratch(1, floats), *sum = scratch(2, 4 * stripPixels);
        for (int s = begin; s < end; ++s) {
            int x = s * stripPixels, lanes = 4 * std::min(stripPixels, W - x);
            for (int j = 0; j < H + 2 * R; ++j)
                toFloats(rows + (size_t(j) * W + x) * 4, a + size_t(j) * lanes, lanes, columns_.in);
            const float* blurred = threePasses(a, b, H, radii_, lanes, sum, columns_);
            for (int j = 0; j < H; ++j)
                toBytes(blurred + size_t(j) * lanes, out.row(j) + 4 * size_t(x), lanes,
                        columns_.out);
        }
    });
}

} // namespace duet
