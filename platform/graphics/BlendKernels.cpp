#include "platform/graphics/BlendKernels.h"

#include "platform/graphics/BlendKernelsAvx2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixel words assume little-endian byte order");

// The kernels below are written as plain loops over structure-of-arrays chunks so that the
// compiler vectorises them; on x86-64 the entry point is cloned for AVX2 and picked at load.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DUET_KERNEL_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define DUET_KERNEL_CLONES
#endif
#define DUET_INLINE [[gnu::always_inline]] inline

namespace duet {

namespace {

constexpr int kChunk = 64;

struct Chunk {
    alignas(64) float r[kChunk], g[kChunk], b[kChunk], a[kChunk];
};

// 1 / a for a > 0, else 0, written so that the division itself never sees zero and the
// compiler can vectorise the select.
DUET_INLINE float reciprocal(float a) {
    float inv = 1.f / std::max(a, 1e-30f);
    return a > 0.f ? inv : 0.f;
}

// ---- separable blend functions B(Cb, Cs) on unpremultiplied values ----

struct NormalF {
    DUET_INLINE static float f(float, float cs) { return cs; }
};
struct MultiplyF {
    DUET_INLINE static float f(float cb, float cs) { return cb * cs; }
};
struct ScreenF {
    DUET_INLINE static float f(float cb, float cs) { return cb + cs - cb * cs; }
};
struct HardLightF {
    DUET_INLINE static float f(float cb, float cs) {
        float t = 2.f * cs;
        return cs <= 0.5f ? cb * t : cb + (t - 1.f) - cb * (t - 1.f);
    }
};
struct OverlayF {
    DUET_INLINE static float f(float cb, float cs) { return HardLightF::f(cs, cb); }
};
struct DarkenF {
    DUET_INLINE static float f(float cb, float cs) { return std::min(cb, cs); }
};
struct LightenF {
    DUET_INLINE static float f(float cb, float cs) { return std::max(cb, cs); }
};
struct ColorDodgeF {
    DUET_INLINE static float f(float cb, float cs) {
        float q = cb / std::max(1.f - cs, 1e-12f);
        return cb <= 0.f ? 0.f : (cs >= 1.f ? 1.f : std::min(1.f, q));
    }
};
struct ColorBurnF {
    DUET_INLINE static float f(float cb, float cs) {
        float q = (1.f - cb) / std::max(cs, 1e-12f);
        return cb >= 1.f ? 1.f : (cs <= 0.f ? 0.f : 1.f - std::min(1.f, q));
    }
};
struct SoftLightF {
    DUET_INLINE static float f(float cb, float cs) {
        float d = cb <= 0.25f ? ((16.f * cb - 12.f) * cb + 4.f) * cb : std::sqrt(cb);
        return cs <= 0.5f ? cb - (1.f - 2.f * cs) * cb * (1.f - cb)
                          : cb + (2.f * cs - 1.f) * (d - cb);
    }
};
struct DifferenceF {
    DUET_INLINE static float f(float cb, float cs) { return std::fabs(cb - cs); }
};
struct ExclusionF {
    DUET_INLINE static float f(float cb, float cs) { return cb + cs - 2.f * cb * cs; }
};

// The general blend of the imaging model on premultiplied values:
//   r = (1 - as) d + (1 - ab) s + as ab B(Cb, Cs),  ar = as + ab - as ab
template <class F> DUET_INLINE void separable(const Chunk& s, const Chunk& d, Chunk& r, int n) {
    for (int i = 0; i < n; ++i) {
        float sa = s.a[i], da = d.a[i], sada = sa * da;
        float isa = reciprocal(sa), ida = reciprocal(da);
        float ks = 1.f - da, kd = 1.f - sa;
        r.r[i] = kd * d.r[i] + ks * s.r[i] +
                 sada * F::f(std::min(1.f, d.r[i] * ida), std::min(1.f, s.r[i] * isa));
        r.g[i] = kd * d.g[i] + ks * s.g[i] +
                 sada * F::f(std::min(1.f, d.g[i] * ida), std::min(1.f, s.g[i] * isa));
        r.b[i] = kd * d.b[i] + ks * s.b[i] +
                 sada * F::f(std::min(1.f, d.b[i] * ida), std::min(1.f, s.b[i] * isa));
        r.a[i] = sa + da - sada;
    }
}

// ---- non-separable modes: the Lum / SetLum / ClipColor / SetSat helpers of the model ----

DUET_INLINE float lum(float r, float g, float b) {
    return 0.3f * r + 0.59f * g + 0.11f * b;
}

DUET_INLINE void clipColor(float& r, float& g, float& b) {
    float l = lum(r, g, b);
    float n = std::min(r, std::min(g, b)), x = std::max(r, std::max(g, b));
    float kn = l / std::max(l - n, 1e-12f);
    bool low = n < 0.f;
    r = low ? l + (r - l) * kn : r;
    g = low ? l + (g - l) * kn : g;
    b = low ? l + (b - l) * kn : b;
    float kx = (1.f - l) / std::max(x - l, 1e-12f);
    bool high = x > 1.f;
    r = high ? l + (r - l) * kx : r;
    g = high ? l + (g - l) * kx : g;
    b = high ? l + (b - l) * kx : b;
}

DUET_INLINE void setLum(float& r, float& g, float& b, float l) {
    float dl = l - lum(r, g, b);
    r += dl, g += dl, b += dl;
    clipColor(r, g, b);
}

DUET_INLINE float sat(float r, float g, float b) {
    return std::max(r, std::max(g, b)) - std::min(r, std::min(g, b));
}

// Scaling every channel about the minimum maps max -> s, min -> 0 and the middle channel
// proportionally, which is exactly SetSat.
DUET_INLINE void setSat(float& r, float& g, float& b, float s) {
    float n = std::min(r, std::min(g, b)), x = std::max(r, std::max(g, b));
    float q = s / std::max(x - n, 1e-12f);
    float k = x > n ? q : 0.f;
    r = (r - n) * k, g = (g - n) * k, b = (b - n) * k;
}

struct HueF {
    DUET_INLINE static void f(float br, float bg, float bb, float& r, float& g, float& b) {
        setSat(r, g, b, sat(br, bg, bb));
        setLum(r, g, b, lum(br, bg, bb));
    }
};
struct SaturationF {
    DUET_INLINE static void f(float br, float bg, float bb, float& r, float& g, float& b) {
        float s = sat(r, g, b);
        r = br, g = bg, b = bb;
        setSat(r, g, b, s);
        setLum(r, g, b, lum(br, bg, bb));
    }
};
struct ColorF {
    DUET_INLINE static void f(float br, float bg, float bb, float& r, float& g, float& b) {
        setLum(r, g, b, lum(br, bg, bb));
    }
};
struct LuminosityF {
    DUET_INLINE static void f(float br, float bg, float bb, float& r, float& g, float& b) {
        float l = lum(r, g, b);
        r = br, g = bg, b = bb;
        setLum(r, g, b, l);
    }
};

// F receives the backdrop colour and the source colour (in r, g, b) and leaves B there.
template <class F> DUET_INLINE void nonSeparable(const Chunk& s, const Chunk& d, Chunk& r, int n) {
    for (int i = 0; i < n; ++i) {
        float sa = s.a[i], da = d.a[i], sada = sa * da;
        float isa = reciprocal(sa), ida = reciprocal(da);
        float br = std::min(1.f, d.r[i] * ida), bg = std::min(1.f, d.g[i] * ida),
              bb = std::min(1.f, d.b[i] * ida);
        float cr = std::min(1.f, s.r[i] * isa), cg = std::min(1.f, s.g[i] * isa),
              cb = std::min(1.f, s.b[i] * isa);
        F::f(br, bg, bb, cr, cg, cb);
        float ks = 1.f - da, kd = 1.f - sa;
        r.r[i] = kd * d.r[i] + ks * s.r[i] + sada * cr;
        r.g[i] = kd * d.g[i] + ks * s.g[i] + sada * cg;
        r.b[i] = kd * d.b[i] + ks * s.b[i] + sada * cb;
        r.a[i] = sa + da - sada;
    }
}

// ---- the Porter-Duff style operators, per component on premultiplied values ----

DUET_INLINE void plusLighter(const Chunk& s, const Chunk& d, Chunk& r, int n) {
    for (int i = 0; i < n; ++i) {
        r.r[i] = std::min(1.f, s.r[i] + d.r[i]);
        r.g[i] = std::min(1.f, s.g[i] + d.g[i]);
        r.b[i] = std::min(1.f, s.b[i] + d.b[i]);
        r.a[i] = std::min(1.f, s.a[i] + d.a[i]);
    }
}

// R = max(0, 1 - ((1 - D) + (1 - S))) for opaque pixels. With alpha, "1" is the alpha of
// each side, so that a transparent source leaves the destination as it was (read literally
// on premultiplied values the formula would wipe the destination under a faded source).
DUET_INLINE void plusDarker(const Chunk& s, const Chunk& d, Chunk& r, int n) {
    for (int i = 0; i < n; ++i) {
        float ra = std::min(1.f, s.a[i] + d.a[i]);
        float ks = s.a[i], kd = d.a[i];
        r.r[i] = std::max(0.f, ra - ((kd - d.r[i]) + (ks - s.r[i])));
        r.g[i] = std::max(0.f, ra - ((kd - d.g[i]) + (ks - s.g[i])));
        r.b[i] = std::max(0.f, ra - ((kd - d.b[i]) + (ks - s.b[i])));
        r.a[i] = ra;
    }
}

DUET_INLINE void sourceIn(const Chunk& s, const Chunk& d, Chunk& r, int n) {
    for (int i = 0; i < n; ++i) {
        float da = d.a[i];
        r.r[i] = s.r[i] * da, r.g[i] = s.g[i] * da, r.b[i] = s.b[i] * da, r.a[i] = s.a[i] * da;
    }
}

// Both sides opaque, as with photographs: nothing to unpremultiply, and at opacity a the
// model reduces to r = d + a (B(d, s) - d) with an opaque result.
template <class F>
DUET_INLINE void separableOpaque(const Chunk& s, const Chunk& d, Chunk& r, int n, float a) {
    for (int i = 0; i < n; ++i) {
        r.r[i] = d.r[i] + a * (F::f(d.r[i], s.r[i]) - d.r[i]);
        r.g[i] = d.g[i] + a * (F::f(d.g[i], s.g[i]) - d.g[i]);
        r.b[i] = d.b[i] + a * (F::f(d.b[i], s.b[i]) - d.b[i]);
    }
}

template <class F>
DUET_INLINE void nonSeparableOpaque(const Chunk& s, const Chunk& d, Chunk& r, int n, float a) {
    for (int i = 0; i < n; ++i) {
        float cr = s.r[i], cg = s.g[i], cb = s.b[i];
        F::f(d.r[i], d.g[i], d.b[i], cr, cg, cb);
        r.r[i] = d.r[i] + a * (cr - d.r[i]);
        r.g[i] = d.g[i] + a * (cg - d.g[i]);
        r.b[i] = d.b[i] + a * (cb - d.b[i]);
    }
}

// Function objects whose calls are forced inline, so that each mode's loops are compiled
// inside the cloned entry point with its instruction set. `opaque` is the shortcut for
// chunks where every source and destination pixel is opaque, when the mode has one.
#define DUET_OP(Name, call, opaqueCall)                                                            \
    struct Name {                                                                                  \
        static constexpr bool hasOpaquePath = opaqueCall;                                          \
        DUET_INLINE void operator()(const Chunk& s, const Chunk& d, Chunk& r, int n) const {       \
            call;                                                                                  \
        }                                                                                          \
        DUET_INLINE void opaque(const Chunk& s, const Chunk& d, Chunk& r, int n, float a) const;   \
    };
template <class F>
DUET_OP(Separable, separable<F>(s, d, r, n), true)
template <class F>
DUET_OP(NonSeparable, nonSeparable<F>(s, d, r, n), true)
DUET_OP(PlusLighterOp, plusLighter(s, d, r, n), false)
    DUET_OP(PlusDarkerOp, plusDarker(s, d, r, n), false)
        DUET_OP(SourceInOp, sourceIn(s, d, r, n), false)
#undef DUET_OP

            template <class F>
            DUET_INLINE
    void Separable<F>::opaque(const Chunk& s, const Chunk& d, Chunk& r, int n, float a) const {
    separableOpaque<F>(s, d, r, n, a);
}
template <class F>
DUET_INLINE void NonSeparable<F>::opaque(const Chunk& s, const Chunk& d, Chunk& r, int n,
                                         float a) const {
    nonSeparableOpaque<F>(s, d, r, n, a);
}
// The Porter-Duff style operators have no divisions to save; they take the general path.
DUET_INLINE void PlusLighterOp::opaque(const Chunk&, const Chunk&, Chunk&, int, float) const {}
DUET_INLINE void PlusDarkerOp::opaque(const Chunk&, const Chunk&, Chunk&, int, float) const {}
DUET_INLINE void SourceInOp::opaque(const Chunk&, const Chunk&, Chunk&, int, float) const {}

DUET_INLINE bool allOpaque(const uint8_t* p, int n) {
    uint32_t all = 0xFF000000u;
    for (int i = 0; i < n; ++i) {
        uint32_t w;
        std::memcpy(&w, p + 4 * i, 4);
        all &= w;
    }
    return all == 0xFF000000u;
}

// Pixels move between bytes and floats as whole 32-bit words (R in the low byte on the
// little-endian machines we build for): contiguous word loads and stores vectorise far
// better than four interleaved byte streams.
DUET_INLINE void load(const uint8_t* p, int n, float k, Chunk& c) {
    for (int i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        c.r[i] = float(int(v & 255u)) * k;
        c.g[i] = float(int((v >> 8) & 255u)) * k;
        c.b[i] = float(int((v >> 16) & 255u)) * k;
        c.a[i] = float(int(v >> 24)) * k;
    }
}

// Colour only, for opaque pixels whose alpha is known to be 255.
DUET_INLINE void loadColor(const uint8_t* p, int n, Chunk& c) {
    for (int i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        c.r[i] = float(int(v & 255u)) * (1.f / 255.f);
        c.g[i] = float(int((v >> 8) & 255u)) * (1.f / 255.f);
        c.b[i] = float(int((v >> 16) & 255u)) * (1.f / 255.f);
    }
}

DUET_INLINE int toByte(float v) {
    return int(std::clamp(v * 255.f + 0.5f, 0.f, 255.f));
}

DUET_INLINE uint32_t pack(int r, int g, int b, int a) {
    return uint32_t(std::min(r, a)) | uint32_t(std::min(g, a)) << 8 |
           uint32_t(std::min(b, a)) << 16 | uint32_t(a) << 24;
}

// Moves each destination pixel towards the result by the coverage and keeps colour <= alpha.
DUET_INLINE void store(const Chunk& d, const Chunk& r, const uint8_t* coverage, int n, uint8_t* p) {
    for (int i = 0; i < n; ++i) {
        float cv = float(int(coverage[i])) * (1.f / 255.f);
        uint32_t w =
            pack(toByte(d.r[i] + cv * (r.r[i] - d.r[i])), toByte(d.g[i] + cv * (r.g[i] - d.g[i])),
                 toByte(d.b[i] + cv * (r.b[i] - d.b[i])), toByte(d.a[i] + cv * (r.a[i] - d.a[i])));
        std::memcpy(p + 4 * i, &w, 4);
    }
}

// An opaque result over an opaque destination: alpha stays 255 whatever the coverage.
DUET_INLINE void storeOpaque(const Chunk& d, const Chunk& r, const uint8_t* coverage, int n,
                             uint8_t* p) {
    for (int i = 0; i < n; ++i) {
        float cv = coverage ? float(int(coverage[i])) * (1.f / 255.f) : 1.f;
        uint32_t w = uint32_t(toByte(d.r[i] + cv * (r.r[i] - d.r[i]))) |
                     uint32_t(toByte(d.g[i] + cv * (r.g[i] - d.g[i]))) << 8 |
                     uint32_t(toByte(d.b[i] + cv * (r.b[i] - d.b[i]))) << 16 | 0xFF000000u;
        std::memcpy(p + 4 * i, &w, 4);
    }
}

// The same where the whole chunk is covered.
DUET_INLINE void store(const Chunk& r, int n, uint8_t* p) {
    for (int i = 0; i < n; ++i) {
        uint32_t w = pack(toByte(r.r[i]), toByte(r.g[i]), toByte(r.b[i]), toByte(r.a[i]));
        std::memcpy(p + 4 * i, &w, 4);
    }
}

// ---- byte kernels: both sides opaque, no coverage ----
//
// With every alpha at 255 the simple separable modes treat R, G, B and A alike, so a chunk
// can be blended as a flat run of bytes in 16-bit integer lanes, twice as wide as floats.
// Each f keeps the alpha byte at 255 (or the caller puts it back) and every intermediate
// fits in 16 bits.

// x y / 255 rounded, for x y < 65408; written in 16-bit types so that the compiler keeps
// sixteen lanes to a register.
DUET_INLINE unsigned mul255(unsigned x, unsigned y) {
    uint16_t t = uint16_t(uint16_t(x) * uint16_t(y) + 128);
    return uint16_t(t + (t >> 8)) >> 8;
}

struct MultiplyB {
    DUET_INLINE static unsigned f(unsigned d, unsigned s) { return mul255(d, s); }
};
struct ScreenB {
    DUET_INLINE static unsigned f(unsigned d, unsigned s) { return d + s - mul255(d, s); }
};
struct DarkenB {
    DUET_INLINE static unsigned f(unsigned d, unsigned s) { return std::min(d, s); }
};
struct LightenB {
    DUET_INLINE static unsigned f(unsigned d, unsigned s) { return std::max(d, s); }
};
struct DifferenceB { // alpha comes out 0 and is restored by the caller
    DUET_INLINE static unsigned f(unsigned d, unsigned s) {
        return std::max(d, s) - std::min(d, s);
    }
};
struct ExclusionB { // alpha comes out 0 and is restored by the caller
    DUET_INLINE static unsigned f(unsigned d, unsigned s) { return d + s - 2 * mul255(d, s); }
};
struct HardLightB {
    DUET_INLINE static unsigned f(unsigned d, unsigned s) {
        // Each branch is computed for every lane; clamping s keeps both inside 16 bits.
        unsigned lo = mul255(2 * std::min(s, 127u), d),
                 hi = 255 - mul255(2 * (255 - std::max(s, 128u)), 255 - d);
        return s < 128 ? lo : hi;
    }
};
struct OverlayB {
    DUET_INLINE static unsigned f(unsigned d, unsigned s) { return HardLightB::f(s, d); }
};
struct NormalB {
    DUET_INLINE static unsigned f(unsigned, unsigned s) { return s; }
};

// r = d + a (f(d, s) - d), with a in 256ths. At full opacity, the usual case, r = f(d, s):
// the modes whose f needs no 16-bit products then run in byte lanes, twice as wide. (The
// others gain nothing; measured, hard light and overlay even lose, so they keep the lerp.)
template <class F, bool kDirectAtFull = true>
DUET_INLINE void lerpBytes(const uint8_t* s, uint8_t* d, int n, unsigned a) {
    if (kDirectAtFull && a == 256) {
        for (int i = 0; i < n; ++i)
            d[i] = uint8_t(F::f(d[i], s[i]));
        return;
    }
    for (int i = 0; i < n; ++i) {
        unsigned dv = d[i], sv = s[i];
        d[i] = uint8_t(uint16_t(uint16_t(dv * (256 - a)) + uint16_t(F::f(dv, sv) * a) + 128) >> 8);
    }
}

// v a / 256 rounded, for a <= 256; in 16-bit types like mul255.
DUET_INLINE uint8_t scale256(unsigned v, unsigned a) {
    return uint8_t(uint16_t(uint16_t(v) * uint16_t(a) + 128) >> 8);
}

// The operators that scale the source by the opacity rather than fading the result. Both
// are saturating byte sums, which the compiler turns into the saturating instructions.
DUET_INLINE void plusLighterBytes(const uint8_t* s, uint8_t* d, int n, unsigned a) {
    for (int i = 0; i < n; ++i) {
        uint8_t gain = scale256(s[i], a);
        d[i] = uint8_t(d[i] + gain < 255 ? d[i] + gain : 255);
    }
}
DUET_INLINE void plusDarkerBytes(const uint8_t* s, uint8_t* d, int n, unsigned a) {
    for (int i = 0; i < n; ++i) {
        uint8_t loss = scale256(255u - s[i], a);
        d[i] = uint8_t(d[i] > loss ? d[i] - loss : 0);
    }
}
DUET_INLINE void sourceInBytes(const uint8_t* s, uint8_t* d, int n, unsigned a) {
    for (int i = 0; i < n; ++i)
        d[i] = uint8_t((s[i] * a + 128) >> 8);
}

DUET_INLINE void restoreAlpha(uint8_t* d, int pixels) {
    for (int i = 0; i < pixels; ++i) {
        uint32_t w;
        std::memcpy(&w, d + 4 * i, 4);
        w |= 0xFF000000u;
        std::memcpy(d + 4 * i, &w, 4);
    }
}

// True when the mode has a byte kernel and it ran.
DUET_INLINE bool blendOpaqueBytes(BlendMode mode, const uint8_t* s, uint8_t* d, int pixels,
                                  unsigned a) {
    int n = 4 * pixels;
    switch (mode) {
    case BlendMode::Normal:
        lerpBytes<NormalB>(s, d, n, a);
        return true;
    case BlendMode::Multiply:
        lerpBytes<MultiplyB>(s, d, n, a);
        return true;
    case BlendMode::Screen:
        lerpBytes<ScreenB>(s, d, n, a);
        return true;
    case BlendMode::Overlay:
        lerpBytes<OverlayB, false>(s, d, n, a);
        return true;
    case BlendMode::HardLight:
        lerpBytes<HardLightB, false>(s, d, n, a);
        return true;
    case BlendMode::Darken:
        lerpBytes<DarkenB>(s, d, n, a);
        return true;
    case BlendMode::Lighten:
        lerpBytes<LightenB>(s, d, n, a);
        return true;
    case BlendMode::Difference:
        lerpBytes<DifferenceB>(s, d, n, a), restoreAlpha(d, pixels);
        return true;
    case BlendMode::Exclusion:
        lerpBytes<ExclusionB>(s, d, n, a), restoreAlpha(d, pixels);
        return true;
    case BlendMode::PlusLighter:
        plusLighterBytes(s, d, n, a);
        return true;
    case BlendMode::PlusDarker:
        plusDarkerBytes(s, d, n, a);
        return true;
    case BlendMode::SourceIn:
        sourceInBytes(s, d, n, a);
        return true;
    default:
        return false;
    }
}

// One chunk of exactly kChunk pixels: fixed trip counts let every loop above unroll and
// vectorise without remainders.
template <class Op>
DUET_INLINE void chunk(Op op, const uint8_t* sp, uint8_t* dp, float opacity,
                       const uint8_t* coverage) {
    Chunk s, d, r;
    if (Op::hasOpaquePath && allOpaque(sp, kChunk) && allOpaque(dp, kChunk)) {
        loadColor(sp, kChunk, s);
        loadColor(dp, kChunk, d);
        op.opaque(s, d, r, kChunk, opacity);
        if (coverage)
            storeOpaque(d, r, coverage, kChunk, dp);
        else
            storeOpaque(d, r, nullptr, kChunk, dp);
        return;
    } else {
        load(sp, kChunk, opacity * (1.f / 255.f), s);
        load(dp, kChunk, 1.f / 255.f, d);
        op(s, d, r, kChunk);
    }
    if (coverage)
        store(d, r, coverage, kChunk, dp);
    else
        store(r, kChunk, dp);
}

template <class Op>
DUET_INLINE void run(Op op, BlendMode mode, const uint8_t* src, uint8_t* dst, int n, float opacity,
                     const uint8_t* coverage) {
    unsigned a256 = unsigned(std::lround(std::clamp(opacity, 0.f, 1.f) * 256.f));
    // Opaque runs of the modes that need floating point go to hand-vectorised kernels where
    // the processor has them.
    OpaqueBlendKernel vectorKernel = avx2OpaqueKernel(mode);
    int i = 0;
    for (; i + kChunk <= n; i += kChunk) {
        const uint8_t* sp = src + 4 * i;
        uint8_t* dp = dst + 4 * i;
        const uint8_t* cv = coverage ? coverage + i : nullptr;
        if (allOpaque(sp, kChunk) && allOpaque(dp, kChunk)) {
            if (vectorKernel) {
                vectorKernel(sp, dp, kChunk, opacity, cv);
                continue;
            }
            if (!cv && blendOpaqueBytes(mode, sp, dp, kChunk, a256)) continue;
        }
        chunk(op, sp, dp, opacity, cv);
    }
    if (i == n) return;
    // The tail goes through a padded copy; the padding is transparent and never written back.
    int m = n - i;
    alignas(64) uint8_t s[4 * kChunk] = {}, d[4 * kChunk] = {}, c[kChunk] = {};
    std::memcpy(s, src + 4 * i, 4 * size_t(m));
    std::memcpy(d, dst + 4 * i, 4 * size_t(m));
    if (coverage) std::memcpy(c, coverage + i, size_t(m));
    chunk(op, s, d, opacity, coverage ? c : nullptr);
    std::memcpy(dst + 4 * i, d, 4 * size_t(m));
}

// Source over at full opacity and coverage is most draws; integer arithmetic is exact
// and opaque source pixels are a plain copy.
void normalOpaqueRow(const uint8_t* src, uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        unsigned sa = src[4 * i + 3];
        if (sa == 255) {
            std::memcpy(dst + 4 * i, src + 4 * i, 4);
        } else if (sa != 0) {
            for (int c = 0; c < 4; ++c) {
                unsigned t = dst[4 * i + c] * (255 - sa) + 128;
                dst[4 * i + c] = uint8_t(src[4 * i + c] + ((t + (t >> 8)) >> 8));
            }
        }
    }
}

} // namespace

DUET_KERNEL_CLONES
void blendRow(BlendMode mode, const uint8_t* src, uint8_t* dst, int n, float opacity,
              const uint8_t* coverage) {
    if (n <= 0) return;
    if (mode == BlendMode::Normal && opacity >= 1.f && !coverage)
        return normalOpaqueRow(src, dst, n);
#define DUET_SEP(F) return run(Separable<F>{}, mode, src, dst, n, opacity, coverage)
#define DUET_NONSEP(F) return run(NonSeparable<F>{}, mode, src, dst, n, opacity, coverage)
    switch (mode) {
    case BlendMode::Normal:
        DUET_SEP(NormalF);
    case BlendMode::Multiply:
        DUET_SEP(MultiplyF);
    case BlendMode::Screen:
        DUET_SEP(ScreenF);
    case BlendMode::Overlay:
        DUET_SEP(OverlayF);
    case BlendMode::Darken:
        DUET_SEP(DarkenF);
    case BlendMode::Lighten:
        DUET_SEP(LightenF);
    case BlendMode::ColorDodge:
        DUET_SEP(ColorDodgeF);
    case BlendMode::ColorBurn:
        DUET_SEP(ColorBurnF);
    case BlendMode::SoftLight:
        DUET_SEP(SoftLightF);
    case BlendMode::HardLight:
        DUET_SEP(HardLightF);
    case BlendMode::Difference:
        DUET_SEP(DifferenceF);
    case BlendMode::Exclusion:
        DUET_SEP(ExclusionF);
    case BlendMode::Hue:
        DUET_NONSEP(HueF);
    case BlendMode::Saturation:
        DUET_NONSEP(SaturationF);
    case BlendMode::Color:
        DUET_NONSEP(ColorF);
    case BlendMode::Luminosity:
        DUET_NONSEP(LuminosityF);
    case BlendMode::PlusLighter:
        return run(PlusLighterOp{}, mode, src, dst, n, opacity, coverage);
    case BlendMode::PlusDarker:
        return run(PlusDarkerOp{}, mode, src, dst, n, opacity, coverage);
    case BlendMode::SourceIn:
        return run(SourceInOp{}, mode, src, dst, n, opacity, coverage);
    }
#undef DUET_SEP
#undef DUET_NONSEP
}

void blendSolidRow(BlendMode mode, const uint8_t rgba[4], uint8_t* dst, int n, float opacity,
                   const uint8_t* coverage) {
    alignas(64) uint8_t row[4 * kChunk];
    for (int i = 0; i < kChunk; ++i)
        std::memcpy(row + 4 * i, rgba, 4);
    for (int i = 0; i < n; i += kChunk) {
        int m = std::min(kChunk, n - i);
        blendRow(mode, row, dst + 4 * i, m, opacity, coverage ? coverage + i : nullptr);
    }
}

} // namespace duet
