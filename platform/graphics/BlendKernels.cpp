#include "platform/graphics/BlendKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The kernels below are written as plain loops over structure-of-arrays chunks so that the
// compiler vectorises them; on x86-64 the entry point is cloned for AVX2 and picked at load.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DUET_KERNEL_CLONES __attribute__((target_clones("avx2", "default")))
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
        return cs <= 0.5f ? cb - (1.f - 2.f * cs) * cb * (1.f - cb) : cb + (2.f * cs - 1.f) * (d - cb);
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
        float isa = sa > 0.f ? 1.f / sa : 0.f, ida = da > 0.f ? 1.f / da : 0.f;
        float ks = 1.f - da, kd = 1.f - sa;
        r.r[i] = kd * d.r[i] + ks * s.r[i] + sada * F::f(std::min(1.f, d.r[i] * ida), std::min(1.f, s.r[i] * isa));
        r.g[i] = kd * d.g[i] + ks * s.g[i] + sada * F::f(std::min(1.f, d.g[i] * ida), std::min(1.f, s.g[i] * isa));
        r.b[i] = kd * d.b[i] + ks * s.b[i] + sada * F::f(std::min(1.f, d.b[i] * ida), std::min(1.f, s.b[i] * isa));
        r.a[i] = sa + da - sada;
    }
}

// ---- non-separable modes: the Lum / SetLum / ClipColor / SetSat helpers of the model ----

DUET_INLINE float lum(float r, float g, float b) { return 0.3f * r + 0.59f * g + 0.11f * b; }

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
    float k = x > n ? s / (x - n) : 0.f;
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
        float isa = sa > 0.f ? 1.f / sa : 0.f, ida = da > 0.f ? 1.f / da : 0.f;
        float br = std::min(1.f, d.r[i] * ida), bg = std::min(1.f, d.g[i] * ida), bb = std::min(1.f, d.b[i] * ida);
        float cr = std::min(1.f, s.r[i] * isa), cg = std::min(1.f, s.g[i] * isa), cb = std::min(1.f, s.b[i] * isa);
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

// Function objects whose calls are forced inline, so that each mode's loops are compiled
// inside the cloned entry point with its instruction set.
#define DUET_OP(Name, call)                                                                        \
    struct Name {                                                                                  \
        DUET_INLINE void operator()(const Chunk& s, const Chunk& d, Chunk& r, int n) const { call; } \
    };
template <class F> DUET_OP(Separable, separable<F>(s, d, r, n))
template <class F> DUET_OP(NonSeparable, nonSeparable<F>(s, d, r, n))
DUET_OP(PlusLighterOp, plusLighter(s, d, r, n))
DUET_OP(PlusDarkerOp, plusDarker(s, d, r, n))
DUET_OP(SourceInOp, sourceIn(s, d, r, n))
#undef DUET_OP

DUET_INLINE void load(const uint8_t* p, int n, float k, Chunk& c) {
    for (int i = 0; i < n; ++i) {
        c.r[i] = p[4 * i] * k, c.g[i] = p[4 * i + 1] * k, c.b[i] = p[4 * i + 2] * k, c.a[i] = p[4 * i + 3] * k;
    }
}

DUET_INLINE uint8_t toByte(float v) { return uint8_t(std::clamp(v * 255.f + 0.5f, 0.f, 255.f)); }

// Moves each destination pixel towards the result by the coverage and keeps colour <= alpha.
DUET_INLINE void store(const Chunk& d, const Chunk& r, const uint8_t* coverage, int n, uint8_t* p) {
    for (int i = 0; i < n; ++i) {
        float cv = coverage ? coverage[i] * (1.f / 255.f) : 1.f;
        uint8_t a = toByte(d.a[i] + cv * (r.a[i] - d.a[i]));
        p[4 * i] = std::min(a, toByte(d.r[i] + cv * (r.r[i] - d.r[i])));
        p[4 * i + 1] = std::min(a, toByte(d.g[i] + cv * (r.g[i] - d.g[i])));
        p[4 * i + 2] = std::min(a, toByte(d.b[i] + cv * (r.b[i] - d.b[i])));
        p[4 * i + 3] = a;
    }
}

template <class Op>
DUET_INLINE void run(Op op, const uint8_t* src, uint8_t* dst, int n, float opacity, const uint8_t* coverage) {
    Chunk s, d, r;
    for (int i = 0; i < n; i += kChunk) {
        int m = std::min(kChunk, n - i);
        load(src + 4 * i, m, opacity * (1.f / 255.f), s);
        load(dst + 4 * i, m, 1.f / 255.f, d);
        op(s, d, r, m);
        store(d, r, coverage ? coverage + i : nullptr, m, dst + 4 * i);
    }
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
void blendRow(BlendMode mode, const uint8_t* src, uint8_t* dst, int n, float opacity, const uint8_t* coverage) {
    if (n <= 0) return;
    if (mode == BlendMode::Normal && opacity >= 1.f && !coverage) return normalOpaqueRow(src, dst, n);
#define DUET_SEP(F) return run(Separable<F>{}, src, dst, n, opacity, coverage)
#define DUET_NONSEP(F) return run(NonSeparable<F>{}, src, dst, n, opacity, coverage)
    switch (mode) {
    case BlendMode::Normal: DUET_SEP(NormalF);
    case BlendMode::Multiply: DUET_SEP(MultiplyF);
    case BlendMode::Screen: DUET_SEP(ScreenF);
    case BlendMode::Overlay: DUET_SEP(OverlayF);
    case BlendMode::Darken: DUET_SEP(DarkenF);
    case BlendMode::Lighten: DUET_SEP(LightenF);
    case BlendMode::ColorDodge: DUET_SEP(ColorDodgeF);
    case BlendMode::ColorBurn: DUET_SEP(ColorBurnF);
    case BlendMode::SoftLight: DUET_SEP(SoftLightF);
    case BlendMode::HardLight: DUET_SEP(HardLightF);
    case BlendMode::Difference: DUET_SEP(DifferenceF);
    case BlendMode::Exclusion: DUET_SEP(ExclusionF);
    case BlendMode::Hue: DUET_NONSEP(HueF);
    case BlendMode::Saturation: DUET_NONSEP(SaturationF);
    case BlendMode::Color: DUET_NONSEP(ColorF);
    case BlendMode::Luminosity: DUET_NONSEP(LuminosityF);
    case BlendMode::PlusLighter: return run(PlusLighterOp{}, src, dst, n, opacity, coverage);
    case BlendMode::PlusDarker: return run(PlusDarkerOp{}, src, dst, n, opacity, coverage);
    case BlendMode::SourceIn: return run(SourceInOp{}, src, dst, n, opacity, coverage);
    }
#undef DUET_SEP
#undef DUET_NONSEP
}

void blendSolidRow(BlendMode mode, const uint8_t rgba[4], uint8_t* dst, int n, float opacity,
                   const uint8_t* coverage) {
    alignas(64) uint8_t row[4 * kChunk];
    for (int i = 0; i < kChunk; ++i) std::memcpy(row + 4 * i, rgba, 4);
    for (int i = 0; i < n; i += kChunk) {
        int m = std::min(kChunk, n - i);
        blendRow(mode, row, dst + 4 * i, m, opacity, coverage ? coverage + i : nullptr);
    }
}

} // namespace duet
