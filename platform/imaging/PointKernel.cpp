#include "platform/imaging/PointKernel.h"

#include "platform/base/ParallelFor.h"
#include "platform/imaging/FixedPointMatrix.h"
#include "platform/imaging/KernelClones.h"
#include "platform/imaging/KernelOutput.h"
#include "platform/imaging/SrgbTransfer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixel words assume little-endian byte order");

namespace duet {

namespace {

// Pixels go through the float stages in fixed-size chunks small enough to stay in L1 and
// regular enough for the compiler to vectorise every stage.
constexpr int chunk = 64;
// The fixed-point path checks alpha in chunks of this many pixels: a translucent pixel
// sends only its own chunk through the buffer of straight pixels.
constexpr int fixedChunk = 256;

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
            ch[i] = srgb8ToLinear(uint8_t(std::clamp(ch[i], 0.0f, 1.0f) * 255.0f + 0.5f));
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

// Premultiplied pixels to straight ones with alpha 255, which the fixed-point matrix takes.
void straighten(const uint8_t* src, uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        uint8_t a = src[4 * i + 3];
        for (int c = 0; c < 3; ++c)
            dst[4 * i + c] = unpremultiply(src[4 * i + c], a);
        dst[4 * i + 3] = 255;
    }
}

// Straight results back to premultiplied, with the alpha of the pixels they came from;
// `alphaFrom` may be `dst`, as every pixel's alpha is read before it is written.
void premultiplyInto(const uint8_t* straight, const uint8_t* alphaFrom, uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        uint8_t a = alphaFrom[4 * i + 3];
        for (int c = 0; c < 3; ++c)
            dst[4 * i + c] = premultiply(straight[4 * i + c], a);
        dst[4 * i + 3] = a;
    }
}

// How many pixels from src on are opaque, counted in whole chunks (the last may be short).
int opaqueRun(const uint8_t* src, int n) {
    int run = 0;
    while (run < n) {
        int m = std::min(fixedChunk, n - run);
        if (!allOpaque(src + 4 * run, m)) break;
        run += m;
    }
    return run;
}

// Runs of opaque pixels go through `opaque(src, dst, n)` in one call, which spreads the
// call's setup (tables into registers) over a whole row of a photograph; each chunk that
// holds a translucent pixel goes through `translucent(src, dst, n)`.
template <typename Opaque, typename Translucent>
void applyByRuns(const uint8_t* src, uint8_t* dst, int n, const Opaque& opaque,
                 const Translucent& translucent) {
    for (int start = 0; start < n;) {
        const uint8_t* s = src + 4 * start;
        uint8_t* d = dst + 4 * start;
        if (int run = opaqueRun(s, n - start)) {
            opaque(s, d, run);
            start += run;
            continue;
        }
        int m = std::min(fixedChunk, n - start);
        translucent(s, d, m);
        start += m;
    }
}

// The kernel on 8-bit straight levels in fixed point; translucent chunks go through a
// buffer of straight pixels.
void applyFixedPoint(const FixedPointMatrix& kernel, const uint8_t* src, uint8_t* dst, int n) {
    alignas(32) uint8_t straight[4 * fixedChunk] = {};
    applyByRuns(
        src, dst, n, [&](const uint8_t* s, uint8_t* d, int m) { kernel.apply(s, d, m); },
        [&](const uint8_t* s, uint8_t* d, int m) {
            straighten(s, straight, m);
            kernel.apply(straight, straight, m);
            premultiplyInto(straight, s, d, m);
        });
}

// A step of the encoding table in sixteenths, the unit of LinearLightMatrix's shares.
constexpr int kShareShift = 4;
constexpr int32_t kShareOne = 1 << kShareShift;

// Opaque pixels through a LinearLightMatrix's shares: [output][input channel][level].
DUET_KERNEL_CLONES
void applyShares(const int32_t* shares, const int32_t* offsets, const uint8_t* src, uint8_t* dst,
                 int n) {
    const uint8_t* encode = linearStepsToSrgb8();
    const int32_t *red = shares, *green = shares + 3 * 256, *blue = shares + 6 * 256;
    // The offsets carry the rounding to the nearest step; the shift rounds down (a negative
    // sum, black, comes out below the table and is held at its start).
    const int32_t rounded[3] = {offsets[0] + kShareOne / 2, offsets[1] + kShareOne / 2,
                                offsets[2] + kShareOne / 2};
    auto encoded = [&](const int32_t* share, uint32_t r, uint32_t g, uint32_t b, int32_t offset) {
        int32_t sum = share[r] + share[256 + g] + share[512 + b] + offset;
        return uint32_t(encode[std::clamp(sum >> kShareShift, 0, kLinearSteps)]);
    };
    for (int i = 0; i < n; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        const uint32_t r = p & 0xff, g = p >> 8 & 0xff, b = p >> 16 & 0xff;
        uint32_t word = encoded(red, r, g, b, rounded[0]) |
                        encoded(green, r, g, b, rounded[1]) << 8 |
                        encoded(blue, r, g, b, rounded[2]) << 16 | 0xff000000u;
        std::memcpy(dst + 4 * i, &word, 4);
    }
}

// A matrix on decoded light for opaque pixels, in integers: each input level's share of
// each output channel, in sixteenths of a step of the encoding table, is looked up and the
// three shares summed, so that a pixel costs nine small lookups and three in the encoding
// table instead of decoding, multiplying and encoding in floats. The result is the float
// passes' but for a step of the table where the sum falls within a sixteenth of its middle.
class LinearLightMatrix {
public:
    // Nothing for a matrix whose weights or offsets could overflow the sums.
    static std::optional<LinearLightMatrix> make(const PointKernel::Matrix& m) {
        for (float e : m)
            if (!(std::abs(e) <= kLargestWeight)) return std::nullopt;
        return LinearLightMatrix(m);
    }

    void apply(const uint8_t* src, uint8_t* dst, int n) const {
        applyShares(shares_.data(), offsets_.data(), src, dst, n);
    }

private:
    static constexpr float kLargestWeight = 64; // keeps three shares and an offset in 31 bits

    explicit LinearLightMatrix(const PointKernel::Matrix& m) {
        const double scale = double(kLinearSteps) * kShareOne;
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k)
                for (int v = 0; v < 256; ++v)
                    shares_[size_t(3 * 256 * c + 256 * k + v)] = int32_t(std::lround(
                        double(m[size_t(4 * c + k)]) * srgb8ToLinear(uint8_t(v)) * scale));
            offsets_[size_t(c)] = int32_t(std::lround(double(m[size_t(4 * c + 3)]) * scale));
        }
    }

    std::array<int32_t, 9 * 256> shares_{}; // [output channel][input channel][level]
    std::array<int32_t, 3> offsets_{};
};

// The kernel's float passes, for linear light and for matrices too large for fixed point.
void applyFloat(const PointKernel& k, const uint8_t* src, uint8_t* dst, int n) {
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
        } else {
            quantise(c, m);
        }
        if (curves) applyCurves(*curves, c, m);
        store(c, dst + 4 * start, m);
    }
}

// What a kernel runs on: fixed point on 8-bit levels when it can, floats otherwise (linear
// light needs more than 8 bits between decoding and encoding).
struct KernelPlan {
    PointKernel kernel;
    std::optional<FixedPointMatrix> fixed;
    std::optional<LinearLightMatrix> linear;

    explicit KernelPlan(const PointKernel& k) : kernel(k) {
        if (!k.linearLight)
            fixed = FixedPointMatrix::make(k.matrix, k.minimumComponent, k.curves.get());
        else if (!k.minimumComponent && !k.curves)
            linear = LinearLightMatrix::make(k.matrix);
    }

    // Per-channel tables on straight levels, as fixed point with no matrix.
    explicit KernelPlan(const PointKernel::Curves& tables)
        : fixed(FixedPointMatrix::make(PointKernel::identity, false, &tables)) {}

    void apply(const uint8_t* src, uint8_t* dst, int n) const {
        if (fixed) {
            applyFixedPoint(*fixed, src, dst, n);
        } else if (linear) {
            applyByRuns(
                src, dst, n, [&](const uint8_t* s, uint8_t* d, int m) { linear->apply(s, d, m); },
                [&](const uint8_t* s, uint8_t* d, int m) { applyFloat(kernel, s, d, m); });
        } else {
            applyFloat(kernel, src, dst, n);
        }
    }
};

} // namespace

void PointKernel::apply(const uint8_t* src, uint8_t* dst, int n) const {
    KernelPlan(*this).apply(src, dst, n);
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
    auto plan = std::make_shared<const KernelPlan>(kernel);
    // A plain matrix in fixed point costs less than looking its results up.
    bool plainMatrix = plan->fixed && !kernel.curves;
    // Other channel-by-channel kernels (exposure, white balance, tone curves) fold into
    // per-channel tables, far cheaper than decoding and encoding light every time.
    if (auto tables = plainMatrix ? nullptr : kernel.channelTables())
        plan = std::make_shared<const KernelPlan>(*tables);
    return [plan](const uint8_t* src, uint8_t* dst, int n) { plan->apply(src, dst, n); };
}

} // namespace duet
