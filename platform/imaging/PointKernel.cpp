#include "platform/imaging/PointKernel.h"

#include "platform/base/ParallelFor.h"
#include "platform/imaging/KernelClones.h"
#include "platform/imaging/KernelOutput.h"
#include "platform/imaging/SrgbTransfer.h"

#include <algorithm>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixel words assume little-endian byte order");

namespace duet {

namespace {

// Pixels go through the float stages in fixed-size chunks small enough to stay in L1 and
// regular enough for the compiler to vectorise every stage.
constexpr int chunk = 64;

struct Chunk {
    float r[chunk], g[chunk], b[chunk];
    int32_t level[3][chunk]; // the result as 8-bit unpremultiplied levels
    uint8_t a[chunk];
};

// Pixels are read and written as 32-bit words and split with shifts, which vectorise far
// better than byte-interleaved loads and stores.
DUET_KERNEL_CLONES
void load(const uint8_t* src, Chunk& c, int n) {
    uint32_t words[chunk];
    std::memcpy(words, src, 4 * size_t(n));
    for (int i = 0; i < n; ++i) {
        uint32_t p = words[i];
        int a = int(p >> 24);
        float k = a > 0 ? 1.0f / float(a) : 0.0f;
        c.r[i] = float(int(p & 0xff)) * k;
        c.g[i] = float(int((p >> 8) & 0xff)) * k;
        c.b[i] = float(int((p >> 16) & 0xff)) * k;
        c.a[i] = uint8_t(a);
    }
}

void decode(Chunk& c, int n) {
    for (float* ch : {c.r, c.g, c.b})
        for (int i = 0; i < n; ++i)
            ch[i] = srgb8ToLinear(uint8_t(std::min(ch[i], 1.0f) * 255.0f + 0.5f));
}

DUET_KERNEL_CLONES
void minimum(Chunk& c, int n) {
    for (int i = 0; i < n; ++i) {
        float m = std::min(c.r[i], std::min(c.g[i], c.b[i]));
        c.r[i] = c.g[i] = c.b[i] = m;
    }
}

DUET_KERNEL_CLONES
void transform(const PointKernel::Matrix& m, Chunk& c, int n) {
    for (int i = 0; i < n; ++i) {
        float r = c.r[i], g = c.g[i], b = c.b[i];
        c.r[i] = m[0] * r + m[1] * g + m[2] * b + m[3];
        c.g[i] = m[4] * r + m[5] * g + m[6] * b + m[7];
        c.b[i] = m[8] * r + m[9] * g + m[10] * b + m[11];
    }
}

// Turns the floats into 8-bit unpremultiplied levels.
DUET_KERNEL_CLONES
void quantise(Chunk& c, int n) {
    const float* channels[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < n; ++i)
            c.level[k][i] = int32_t(std::clamp(channels[k][i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

void encode(Chunk& c, int n) {
    const float* channels[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < n; ++i)
            c.level[k][i] = linearToSrgb8(channels[k][i]);
}

void applyCurves(const PointKernel::Curves& curves, Chunk& c, int n) {
    for (int k = 0; k < 3; ++k) {
        const uint8_t* curve = curves[size_t(k)].data();
        for (int i = 0; i < n; ++i)
            c.level[k][i] = curve[c.level[k][i]];
    }
}

DUET_KERNEL_CLONES
void store(const Chunk& c, uint8_t* dst, int n) {
    uint32_t words[chunk];
    for (int i = 0; i < n; ++i) {
        int32_t a = c.a[i];
        auto pre = [a](int32_t level) {
            int32_t t = level * a + 128;
            return uint32_t((t + (t >> 8)) >> 8);
        };
        words[i] = pre(c.level[0][i]) | pre(c.level[1][i]) << 8 | pre(c.level[2][i]) << 16 |
                   uint32_t(a) << 24;
    }
    std::memcpy(dst, words, 4 * size_t(n));
}

} // namespace

void PointKernel::apply(const uint8_t* src, uint8_t* dst, int n) const {
    Chunk c;
    bool hasMatrix = matrix != identity;
    for (int start = 0; start < n; start += chunk) {
        int m = std::min(chunk, n - start);
        load(src + 4 * start, c, m);
        if (minimumComponent) minimum(c, m);
        if (linearLight) decode(c, m);
        if (hasMatrix) transform(matrix, c, m);
        if (linearLight) {
            encode(c, m);
        } else {
            quantise(c, m);
        }
        if (curves) applyCurves(*curves, c, m);
        store(c, dst + 4 * start, m);
    }
}

std::shared_ptr<const PointKernel::Curves> PointKernel::channelTables() const {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != c && matrix[size_t(4 * r + c)] != 0.0f) return nullptr;
    if (minimumComponent) return nullptr;
    // Grey levels 0...255 through the kernel: each output channel of pixel v is that
    // channel's table entry for v.
    uint8_t levels[4 * 256];
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 4; ++c)
            levels[4 * v + c] = c == 3 ? 255 : uint8_t(v);
    apply(levels, levels, 256);
    auto tables = std::make_shared<Curves>();
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c)
            (*tables)[size_t(c)][size_t(v)] = levels[4 * v + c];
    return tables;
}

void applyChannelTables(const PointKernel::Curves& t, const uint8_t* src, uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        uint32_t a = p >> 24;
        if (a == 255) {
            p = t[0][p & 0xff] | uint32_t(t[1][(p >> 8) & 0xff]) << 8 |
                uint32_t(t[2][(p >> 16) & 0xff]) << 16 | 0xff000000u;
        } else {
            uint32_t out = a << 24;
            for (int c = 0; c < 3; ++c) {
                uint8_t level = unpremultiply(uint8_t(p >> (8 * c)), uint8_t(a));
                out |= uint32_t(premultiply(t[size_t(c)][level], uint8_t(a))) << (8 * c);
            }
            p = out;
        }
        std::memcpy(dst + 4 * i, &p, 4);
    }
}

void forEachInputRow(const Bitmap& input, Bitmap& out, int x0, int y0,
                     const std::function<void(const uint8_t*, uint8_t*, int, int)>& rowKernel) {
    int xs = std::max(0, x0), xe = std::min(input.width(), x0 + out.width());
    int ys = std::max(0, y0), ye = std::min(input.height(), y0 + out.height());
    if (xe <= xs || ye <= ys) return;
    parallelFor(ys, ye, 16, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            rowKernel(input.row(y) + 4 * size_t(xs), out.row(y - y0) + 4 * size_t(xs - x0), xe - xs,
                      y);
    });
}

PixelOperation pointKernelOperation(PointKernel kernel) {
    // Channel-by-channel kernels (exposure, white balance, tone curves, contrast) fold into
    // three lookups per pixel, far cheaper than decoding and encoding light every time.
    if (auto tables = kernel.channelTables()) {
        return [tables](const uint8_t* src, uint8_t* dst, int n) {
            applyChannelTables(*tables, src, dst, n);
        };
    }
    return [kernel](const uint8_t* src, uint8_t* dst, int n) { kernel.apply(src, dst, n); };
}

} // namespace duet
