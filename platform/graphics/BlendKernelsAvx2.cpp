#include "platform/graphics/BlendKernelsAvx2.h"

#include "platform/graphics/VectorUnits.h"

#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DUET_HAVE_AVX2_KERNELS 1
#include <immintrin.h>
#endif

namespace duet {

#ifdef DUET_HAVE_AVX2_KERNELS

namespace {

// Only these functions use AVX2; the rest of the program still runs on any x86-64.
#define DUET_AVX2 __attribute__((target("avx2,fma")))
#define DUET_AVX2_INLINE __attribute__((target("avx2,fma"), always_inline)) inline

// Eight pixels as one register per channel, on the byte scale 0 to 255: the formulas below
// are rewritten for that scale, which saves converting every value to and from 0 to 1.
struct Rgb {
    __m256 r, g, b;
};

DUET_AVX2_INLINE __m256 splat(float v) {
    return _mm256_set1_ps(v);
}

// Picks byte `at` of every 32-bit pixel word as a float.
DUET_AVX2_INLINE __m256 channel(__m256i words, int at) {
    const __m256i pick =
        _mm256_setr_epi8(char(at), -1, -1, -1, char(at + 4), -1, -1, -1, char(at + 8), -1, -1, -1,
                         char(at + 12), -1, -1, -1, char(at), -1, -1, -1, char(at + 4), -1, -1, -1,
                         char(at + 8), -1, -1, -1, char(at + 12), -1, -1, -1);
    return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(words, pick));
}

// R sits in the low byte of each little-endian pixel word.
DUET_AVX2_INLINE Rgb unpack(const uint8_t* p) {
    __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return {channel(w, 0), channel(w, 1), channel(w, 2)};
}

// Rounds to the nearest byte. Results stay within rounding of 0...255; the saturating packs
// clamp what is left outside.
DUET_AVX2_INLINE void pack(const Rgb& c, uint8_t* p) {
    __m256i rg = _mm256_packus_epi32(_mm256_cvtps_epi32(c.r), _mm256_cvtps_epi32(c.g));
    __m256i ba = _mm256_packus_epi32(_mm256_cvtps_epi32(c.b), _mm256_set1_epi32(255));
    // Each 128-bit lane now holds r0-3 g0-3 b0-3 a0-3 of its four pixels; interleave them.
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0,
                                           4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    __m256i w = _mm256_shuffle_epi8(_mm256_packus_epi16(rg, ba), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), w);
}

DUET_AVX2_INLINE __m256 select(__m256 mask, __m256 whenTrue, __m256 whenFalse) {
    return _mm256_blendv_ps(whenFalse, whenTrue, mask);
}

DUET_AVX2_INLINE __m256 lessEqual(__m256 a, __m256 b) {
    return _mm256_cmp_ps(a, b, _CMP_LE_OQ);
}

// ---- separable blend functions B(Cb, Cs), on 0...255 ----

// Multiply for Cs <= 1/2, screen with 2 Cs - 1 above: Cb 2 Cs, or 2 Cs - 1 + Cb (2 - 2 Cs).
struct HardLightV {
    DUET_AVX2_INLINE static __m256 f(__m256 cb, __m256 cs) {
        __m256 u = _mm256_mul_ps(cs, splat(2.f / 255.f)); // 2 Cs on 0...1
        __m256 screen =
            _mm256_fmadd_ps(cb, splat(2.f) - u, _mm256_fmsub_ps(cs, splat(2.f), splat(255.f)));
        return select(lessEqual(cs, splat(127.5f)), _mm256_mul_ps(cb, u), screen);
    }
};
struct OverlayV {
    DUET_AVX2_INLINE static __m256 f(__m256 cb, __m256 cs) { return HardLightV::f(cs, cb); }
};

struct DifferenceV {
    DUET_AVX2_INLINE static __m256 f(__m256 cb, __m256 cs) {
        return _mm256_max_ps(cb, cs) - _mm256_min_ps(cb, cs);
    }
};

// Cb / (1 - Cs), capped at white. A zero denominator (white source) meets a tiny one instead,
// which gives white for any backdrop but black, as the model asks.
struct ColorDodgeV {
    DUET_AVX2_INLINE static __m256 f(__m256 cb, __m256 cs) {
        __m256 den = _mm256_max_ps(splat(255.f) - cs, splat(1e-6f));
        return _mm256_min_ps(_mm256_div_ps(_mm256_mul_ps(cb, splat(255.f)), den), splat(255.f));
    }
};

// 1 - (1 - Cb) / Cs, floored at black; a white backdrop stays white, a black source gives
// black otherwise.
struct ColorBurnV {
    DUET_AVX2_INLINE static __m256 f(__m256 cb, __m256 cs) {
        __m256 num = _mm256_fnmadd_ps(cb, splat(255.f), splat(255.f * 255.f));
        __m256 q = _mm256_div_ps(num, _mm256_max_ps(cs, splat(1e-6f)));
        return splat(255.f) - _mm256_min_ps(q, splat(255.f));
    }
};

// Cb + (2 Cs - 1) M, where M is Cb (1 - Cb) for Cs <= 1/2 and D(Cb) - Cb above, written as
// Cb + (2 Cs - 1) Cb g with g = 1 - Cb, D(Cb) / Cb - 1 so that every branch is a short
// polynomial in the byte value or the square root estimate.
struct SoftLightV {
    DUET_AVX2_INLINE static __m256 f(__m256 cb, __m256 cs) {
        __m256 low = _mm256_fnmadd_ps(cb, splat(1.f / 255.f), splat(1.f));
        // (16 Cb - 12) Cb + 3 on 0...1
        __m256 poly = _mm256_fmadd_ps(
            _mm256_fmadd_ps(cb, splat(16.f / 65025.f), splat(-12.f / 255.f)), cb, splat(3.f));
        // 1 / sqrt(Cb) - 1; Cb = 0 takes the polynomial, so its infinity never shows.
        __m256 root = _mm256_fmsub_ps(_mm256_rsqrt_ps(cb), splat(std::sqrt(255.f)), splat(1.f));
        __m256 g = select(lessEqual(cb, splat(63.75f)), poly, root);
        g = select(lessEqual(cs, splat(127.5f)), low, g);
        __m256 t = _mm256_fmsub_ps(cs, splat(2.f / 255.f), splat(1.f)); // 2 Cs - 1
        return _mm256_fmadd_ps(_mm256_mul_ps(t, cb), g, cb);
    }
};

// ---- the helpers of the non-separable modes, on 0...255 ----

DUET_AVX2_INLINE __m256 lum(const Rgb& c) {
    return _mm256_fmadd_ps(splat(0.3f), c.r,
                           _mm256_fmadd_ps(splat(0.59f), c.g, _mm256_mul_ps(splat(0.11f), c.b)));
}

DUET_AVX2_INLINE __m256 min3(const Rgb& c) {
    return _mm256_min_ps(c.r, _mm256_min_ps(c.g, c.b));
}

DUET_AVX2_INLINE __m256 max3(const Rgb& c) {
    return _mm256_max_ps(c.r, _mm256_max_ps(c.g, c.b));
}

// A colour with its smallest and largest channel, which the helpers below know without
// searching again.
struct Extent {
    Rgb c;
    __m256 lo, hi;
};

DUET_AVX2_INLINE Extent extent(const Rgb& c) {
    return {c, min3(c), max3(c)};
}

// SetLum followed by ClipColor. The luminosity after the shift is l itself; a channel range
// [n, x] that leaves 0...255 comes back by scaling about l with l / (l - n) or
// (255 - l) / (x - l), and each of these is at least 1 when its side stays inside.
DUET_AVX2_INLINE Rgb setLum(const Extent& e, __m256 l) {
    __m256 dl = l - lum(e.c);
    __m256 below = _mm256_max_ps(l - e.lo - dl, splat(1e-6f)); // l - n
    __m256 above = _mm256_max_ps(e.hi + dl - l, splat(1e-6f)); // x - l
    __m256 k = _mm256_min_ps(_mm256_div_ps(l, below), _mm256_div_ps(splat(255.f) - l, above));
    k = _mm256_min_ps(k, splat(1.f));
    // l + (c + dl - l) k
    __m256 off = dl - l;
    return {_mm256_fmadd_ps(e.c.r + off, k, l), _mm256_fmadd_ps(e.c.g + off, k, l),
            _mm256_fmadd_ps(e.c.b + off, k, l)};
}

// Scaling every channel about the minimum maps max -> s, min -> 0 and the middle channel
// proportionally, which is exactly SetSat; a grey becomes black. Channels are whole bytes, so
// a colour that is not grey spans at least 1.
DUET_AVX2_INLINE Extent setSat(const Rgb& c, __m256 s) {
    __m256 n = min3(c), x = max3(c);
    __m256 k = _mm256_div_ps(s, _mm256_max_ps(x - n, splat(1.f)));
    return {{_mm256_mul_ps(c.r - n, k), _mm256_mul_ps(c.g - n, k), _mm256_mul_ps(c.b - n, k)},
            splat(0.f),
            _mm256_mul_ps(x - n, k)};
}

DUET_AVX2_INLINE __m256 sat(const Rgb& c) {
    return max3(c) - min3(c);
}

struct HueV {
    DUET_AVX2_INLINE static Rgb f(const Rgb& cb, const Rgb& cs) {
        return setLum(setSat(cs, sat(cb)), lum(cb));
    }
};
struct SaturationV {
    DUET_AVX2_INLINE static Rgb f(const Rgb& cb, const Rgb& cs) {
        return setLum(setSat(cb, sat(cs)), lum(cb));
    }
};
struct ColorV {
    DUET_AVX2_INLINE static Rgb f(const Rgb& cb, const Rgb& cs) {
        return setLum(extent(cs), lum(cb));
    }
};
struct LuminosityV {
    DUET_AVX2_INLINE static Rgb f(const Rgb& cb, const Rgb& cs) {
        return setLum(extent(cb), lum(cs));
    }
};

// A separable function applied to each channel.
template <class F> struct PerChannel {
    DUET_AVX2_INLINE static Rgb f(const Rgb& cb, const Rgb& cs) {
        return {F::f(cb.r, cs.r), F::f(cb.g, cs.g), F::f(cb.b, cs.b)};
    }
};

// How far the result moves the destination: all the way (the common case of a photograph
// drawn at full opacity), by the opacity, or by the opacity times the coverage.
enum class Reach { Full, Opacity, Coverage };

// With both sides opaque the model reduces to r = d + a (B(d, s) - d), and the coverage
// moves the destination the same way, so it joins the opacity.
template <class F, Reach kReach>
DUET_AVX2 void opaqueRun(const uint8_t* src, uint8_t* dst, int n, float opacity,
                         const uint8_t* coverage) {
    for (int i = 0; i < n; i += 8) {
        Rgb s = unpack(src + 4 * i), d = unpack(dst + 4 * i);
        Rgb b = F::f(d, s);
        if constexpr (kReach != Reach::Full) {
            __m256 k = splat(opacity);
            if constexpr (kReach == Reach::Coverage) {
                __m128i cv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + i));
                k = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(cv)),
                                  splat(opacity / 255.f));
            }
            b = {_mm256_fmadd_ps(k, b.r - d.r, d.r), _mm256_fmadd_ps(k, b.g - d.g, d.g),
                 _mm256_fmadd_ps(k, b.b - d.b, d.b)};
        }
        pack(b, dst + 4 * i);
    }
}

template <class F>
void opaqueKernel(const uint8_t* src, uint8_t* dst, int n, float opacity, const uint8_t* coverage) {
    if (coverage)
        opaqueRun<F, Reach::Coverage>(src, dst, n, opacity, coverage);
    else if (opacity < 1.f)
        opaqueRun<F, Reach::Opacity>(src, dst, n, opacity, nullptr);
    else
        opaqueRun<F, Reach::Full>(src, dst, n, 1.f, nullptr);
}

} // namespace

OpaqueBlendKernel avx2OpaqueKernel(BlendMode mode) {
    if (vectorUnits() < VectorUnits::avx2) return nullptr;
    switch (mode) {
    case BlendMode::Overlay:
        return opaqueKernel<PerChannel<OverlayV>>;
    case BlendMode::HardLight:
        return opaqueKernel<PerChannel<HardLightV>>;
    case BlendMode::Difference:
        return opaqueKernel<PerChannel<DifferenceV>>;
    case BlendMode::ColorDodge:
        return opaqueKernel<PerChannel<ColorDodgeV>>;
    case BlendMode::ColorBurn:
        return opaqueKernel<PerChannel<ColorBurnV>>;
    case BlendMode::SoftLight:
        return opaqueKernel<PerChannel<SoftLightV>>;
    case BlendMode::Hue:
        return opaqueKernel<HueV>;
    case BlendMode::Saturation:
        return opaqueKernel<SaturationV>;
    case BlendMode::Color:
        return opaqueKernel<ColorV>;
    case BlendMode::Luminosity:
        return opaqueKernel<LuminosityV>;
    default:
        return nullptr;
    }
}

#else

OpaqueBlendKernel avx2OpaqueKernel(BlendMode) {
    return nullptr;
}

#endif

} // namespace duet
