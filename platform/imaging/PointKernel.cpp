#include "platform/imaging/PointKernel.h"

#include "platform/base/ParallelFor.h"
#include "platform/imaging/KernelClones.h"
#include "platform/imaging/KernelOutput.h"
#include "platform/imaging/SrgbTransfer.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
    // Every pixel has alpha 255: photographs and video frames nearly always, and then the
    // divisions of unpremultiplying and the products of premultiplying can be skipped.
    bool opaque;
};

DUET_KERNEL_CLONES
bool allOpaque(const uint8_t* src, int n) {
    uint32_t all = 0xff000000u;
    for (int i = 0; i < n; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        all &= p;
    }
    return all >= 0xff000000u;
}

// Pixels are read and written as 32-bit words and split with shifts, which vectorise far
// better than byte-interleaved loads and stores.
DUET_KERNEL_CLONES
void loadOpaque(const uint8_t* src, Chunk& c, int n) {
    // The same product as below with k = 1 / 255, so both paths give the same bits.
    const float k = 1.0f / 255.0f;
    for (int i = 0; i < n; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        c.r[i] = float(int(p & 0xff)) * k;
        c.g[i] = float(int((p >> 8) & 0xff)) * k;
        c.b[i] = float(int((p >> 16) & 0xff)) * k;
    }
}

DUET_KERNEL_CLONES
void loadTranslucent(const uint8_t* src, Chunk& c, int n) {
    for (int i = 0; i < n; ++i) {
        // Word by word: a block copy of a variable length would be a library call per chunk.
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        int a = int(p >> 24);
        float k = a > 0 ? 1.0f / float(a) : 0.0f;
        c.r[i] = float(int(p & 0xff)) * k;
        c.g[i] = float(int((p >> 8) & 0xff)) * k;
        c.b[i] = float(int((p >> 16) & 0xff)) * k;
        c.a[i] = uint8_t(a);
    }
}

void load(const uint8_t* src, Chunk& c, int n) {
    c.opaque = allOpaque(src, n);
    if (c.opaque) {
        loadOpaque(src, c, n);
    } else {
        loadTranslucent(src, c, n);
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

// Per-channel tables with each entry already in its place in the pixel word, so an opaque
// pixel is three lookups and two ors.
struct PlacedTables {
    uint32_t t[3][256];

    explicit PlacedTables(const PointKernel::Curves& curves) {
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                t[c][v] = uint32_t(curves[size_t(c)][size_t(v)]) << (8 * c);
    }
};

void storeThroughTables(const PlacedTables& tables, const Chunk& c, uint8_t* dst, int n) {
    const uint32_t *t0 = tables.t[0], *t1 = tables.t[1], *t2 = tables.t[2];
    for (int i = 0; i < n; ++i) {
        uint32_t word = t0[c.level[0][i]] | t1[c.level[1][i]] | t2[c.level[2][i]] | 0xff000000u;
        std::memcpy(dst + 4 * i, &word, 4);
    }
}

void applyCurves(const PointKernel::Curves& curves, Chunk& c, int n) {
    for (int k = 0; k < 3; ++k) {
        const uint8_t* curve = curves[size_t(k)].data();
        for (int i = 0; i < n; ++i)
            c.level[k][i] = curve[c.level[k][i]];
    }
}

// quantise then storeOpaque in one pass, for the plain matrix kernels (sepia, colour
// controls, hue) on opaque pixels: one trip through the chunk fewer.
DUET_KERNEL_CLONES
void quantiseStoreOpaque(const Chunk& c, uint8_t* dst, int n) {
    auto level = [](float v) {
        return uint32_t(int32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f));
    };
    for (int i = 0; i < n; ++i) {
        uint32_t word = level(c.r[i]) | level(c.g[i]) << 8 | level(c.b[i]) << 16 | 0xff000000u;
        std::memcpy(dst + 4 * i, &word, 4);
    }
}

DUET_KERNEL_CLONES
void storeOpaque(const Chunk& c, uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        uint32_t word = uint32_t(c.level[0][i]) | uint32_t(c.level[1][i]) << 8 |
                        uint32_t(c.level[2][i]) << 16 | 0xff000000u;
        std::memcpy(dst + 4 * i, &word, 4);
    }
}

DUET_KERNEL_CLONES
void storeTranslucent(const Chunk& c, uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        int32_t a = c.a[i];
        auto pre = [a](int32_t level) {
            int32_t t = level * a + 128;
            return uint32_t((t + (t >> 8)) >> 8);
        };
        uint32_t word = pre(c.level[0][i]) | pre(c.level[1][i]) << 8 | pre(c.level[2][i]) << 16 |
                        uint32_t(a) << 24;
        std::memcpy(dst + 4 * i, &word, 4);
    }
}

void store(const Chunk& c, uint8_t* dst, int n) {
    if (c.opaque) {
        storeOpaque(c, dst, n);
    } else {
        storeTranslucent(c, dst, n);
    }
}

} // namespace

namespace {

// The kernel's passes; with `placed` (the kernel's curves placed in pixel words) opaque
// chunks take the curves and the store in one pass.
void applyKernel(const PointKernel& k, const PlacedTables* placed, const uint8_t* src, uint8_t* dst,
                 int n) {
    const auto& matrix = k.matrix;
    const auto& curves = k.curves;
    const bool minimumComponent = k.minimumComponent, linearLight = k.linearLight;
    Chunk c;
    bool hasMatrix = matrix != PointKernel::identity;
    for (int start = 0; start < n; start += chunk) {
        int m = std::min(chunk, n - start);
        load(src + 4 * start, c, m);
        if (minimumComponent) minimum(c, m);
        if (linearLight) decode(c, m);
        if (hasMatrix) transform(matrix, c, m);
        if (linearLight) {
            encode(c, m);
        } else if (c.opaque && !curves) {
            quantiseStoreOpaque(c, dst + 4 * start, m);
            continue;
        } else {
            quantise(c, m);
        }
        if (placed && c.opaque) {
            storeThroughTables(*placed, c, dst + 4 * start, m);
            continue;
        }
        if (curves) applyCurves(*curves, c, m);
        store(c, dst + 4 * start, m);
    }
}

// Red and green looked up together: one 128 KiB table of both results indexed by the low
// half of the pixel word, which saves a lookup and its shifts per pixel.
struct PairTable {
    std::vector<uint16_t> redGreen;

    explicit PairTable(const PointKernel::Curves& curves) : redGreen(65536) {
        for (uint32_t v = 0; v < 65536; ++v)
            redGreen[v] = uint16_t(curves[0][v & 0xff] | curves[1][v >> 8] << 8);
    }
};

void applyPlacedTables(const PlacedTables& placed, const PairTable& pair,
                       const PointKernel::Curves& tables, const uint8_t* src, uint8_t* dst, int n) {
    const uint32_t* t2 = placed.t[2];
    const uint16_t* rg = pair.redGreen.data();
    for (int start = 0; start < n; start += chunk) {
        int m = std::min(chunk, n - start);
        const uint8_t* s = src + 4 * start;
        uint8_t* d = dst + 4 * start;
        if (!allOpaque(s, m)) {
            applyChannelTables(tables, s, d, m);
            continue;
        }
        for (int i = 0; i < m; ++i) {
            uint32_t p;
            std::memcpy(&p, s + 4 * i, 4);
            p = uint32_t(rg[p & 0xffff]) | t2[(p >> 16) & 0xff] | 0xff000000u;
            std::memcpy(d + 4 * i, &p, 4);
        }
    }
}

} // namespace

void PointKernel::apply(const uint8_t* src, uint8_t* dst, int n) const {
    applyKernel(*this, nullptr, src, dst, n);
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
        auto placed = std::make_shared<const PlacedTables>(*tables);
        auto pair = std::make_shared<const PairTable>(*tables);
        return [tables, placed, pair](const uint8_t* src, uint8_t* dst, int n) {
            applyPlacedTables(*placed, *pair, *tables, src, dst, n);
        };
    }
    std::shared_ptr<const PlacedTables> placed;
    if (kernel.curves) placed = std::make_shared<const PlacedTables>(*kernel.curves);
    return [kernel, placed](const uint8_t* src, uint8_t* dst, int n) {
        applyKernel(kernel, placed.get(), src, dst, n);
    };
}

} // namespace duet
