#include "platform/imaging/FixedPointMatrix.h"

#include "platform/graphics/VectorUnits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace duet {

namespace {

constexpr float weightScale = 4096;   // 12 fractional bits: weights below 8 in magnitude
constexpr float sumScale = 16;        // sums in sixteenths of a level
constexpr int levelShift = 7;         // levels enter the products as level * 2^7
constexpr int32_t largestSum = 32767; // what 16-bit lanes hold

// The product of a level and a weight in sixteenths of a level, rounded as the AVX2
// instruction rounds it: (a * b + 2^14) >> 15.
inline int32_t term(int32_t level, int16_t weight) {
    return (int32_t(level << levelShift) * weight + 0x4000) >> 15;
}

inline uint32_t toLevel(int32_t sum) {
    return uint32_t(std::clamp(sum >> 4, 0, 255));
}

#if defined(__x86_64__) && defined(__GNUC__)
#define DUET_HAS_AVX2_PATH 1

// 32 bytes through two 256-entry tables, one per half of the register, given as 16 rows
// of 16: the low four bits pick an entry in every row, and the high four bits then choose
// among the rows by a tree of blends, bit 4 first.
__attribute__((target("avx2"))) inline __m256i lookUp(__m256i index, const __m256i* rows) {
    __m256i column = _mm256_and_si256(index, _mm256_set1_epi8(0x0f));
    __m256i picked[8];
    // A blend takes each byte's top bit: shifting 16-bit lanes moves bit 4, 5 or 6 of each
    // byte there without mixing the bytes' top bits.
    __m256i bit4 = _mm256_slli_epi16(index, 3);
    for (int k = 0; k < 8; ++k)
        picked[k] = _mm256_blendv_epi8(_mm256_shuffle_epi8(rows[2 * k], column),
                                       _mm256_shuffle_epi8(rows[2 * k + 1], column), bit4);
    __m256i bit5 = _mm256_slli_epi16(index, 2);
    for (int k = 0; k < 4; ++k)
        picked[k] = _mm256_blendv_epi8(picked[2 * k], picked[2 * k + 1], bit5);
    __m256i bit6 = _mm256_slli_epi16(index, 1);
    for (int k = 0; k < 2; ++k)
        picked[k] = _mm256_blendv_epi8(picked[2 * k], picked[2 * k + 1], bit6);
    return _mm256_blendv_epi8(picked[0], picked[1], index);
}

// The flags a kernel is compiled for, so that its inner loop has no branches.
enum KernelFlags {
    takesMinimum = 1,   // the minimum component replaces all three
    noMatrix = 2,       // the matrix is the identity
    greyResult = 4,     // all three results are equal: one channel is worked out and looked up
    curved = 8,         // the results go through curves
    redGreenApart = 16, // the curves of red and green differ
    flagCombinations = 32,
};

// Sixteen pixels' results as planes of 16-bit levels, not yet clamped: two loads are split
// into red, green and blue planes with byte shuffles, which keep to the halves of the
// register; the planes' order of pixels is undone when they are packed back.
template <int flags>
__attribute__((target("avx2"))) inline void planeLevels(const uint8_t* src, const __m256i* k,
                                                        const __m256i* o, __m256i* out) {
    const __m256i splitRG =
        _mm256_setr_epi8(0, -1, 4, -1, 8, -1, 12, -1, 1, -1, 5, -1, 9, -1, 13, -1, 0, -1, 4, -1, 8,
                         -1, 12, -1, 1, -1, 5, -1, 9, -1, 13, -1);
    const __m256i splitB =
        _mm256_setr_epi8(2, -1, 6, -1, 10, -1, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, -1, 6, -1,
                         10, -1, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 32));
    __m256i rg0 = _mm256_shuffle_epi8(p0, splitRG), rg1 = _mm256_shuffle_epi8(p1, splitRG);
    __m256i r = _mm256_unpacklo_epi64(rg0, rg1), g = _mm256_unpackhi_epi64(rg0, rg1);
    __m256i b =
        _mm256_unpacklo_epi64(_mm256_shuffle_epi8(p0, splitB), _mm256_shuffle_epi8(p1, splitB));
    if constexpr ((flags & takesMinimum) != 0)
        r = g = b = _mm256_min_epi16(r, _mm256_min_epi16(g, b));
    out[0] = r, out[1] = g, out[2] = b;
    if constexpr ((flags & noMatrix) == 0) {
        r = _mm256_slli_epi16(r, levelShift);
        g = _mm256_slli_epi16(g, levelShift);
        b = _mm256_slli_epi16(b, levelShift);
        constexpr int channels = (flags & greyResult) != 0 ? 1 : 3;
        for (int c = 0; c < channels; ++c) {
            __m256i sum = _mm256_add_epi16(_mm256_add_epi16(o[c], _mm256_mulhrs_epi16(r, k[3 * c])),
                                           _mm256_add_epi16(_mm256_mulhrs_epi16(g, k[3 * c + 1]),
                                                            _mm256_mulhrs_epi16(b, k[3 * c + 2])));
            out[c] = _mm256_srai_epi16(sum, 4);
        }
    }
}

// Sixteen pixels from bytes whose register halves each hold eight reds then eight greens
// (rg), and eight blues then eight alphas (ba).
__attribute__((target("avx2"))) inline void storePixels(uint8_t* dst, __m256i rg, __m256i ba) {
    const __m256i interleave =
        _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3,
                         11, 4, 12, 5, 13, 6, 14, 7, 15);
    rg = _mm256_shuffle_epi8(rg, interleave);
    ba = _mm256_shuffle_epi8(ba, interleave);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_unpacklo_epi16(rg, ba));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32), _mm256_unpackhi_epi16(rg, ba));
}

// Reds and greens through their own curves: all reds are moved to the low half of the
// register and all greens to the high one, whose tables differ, and back.
__attribute__((target("avx2"))) inline __m256i lookUpRedGreen(__m256i rg, const __m256i* rows) {
    constexpr int swapMiddle = 0xd8;
    return _mm256_permute4x64_epi64(lookUp(_mm256_permute4x64_epi64(rg, swapMiddle), rows),
                                    swapMiddle);
}

// Sixteen pixels' levels, as pixel words with alpha 255, not yet through any curves.
template <int flags>
__attribute__((target("avx2"))) inline void storeLevels(const uint8_t* src, uint8_t* dst,
                                                        const __m256i* k, const __m256i* o) {
    __m256i c[3];
    planeLevels<flags>(src, k, o, c);
    __m256i blue = _mm256_packus_epi16(c[2], c[2]);
    storePixels(dst, _mm256_packus_epi16(c[0], c[1]),
                _mm256_unpacklo_epi64(blue, _mm256_set1_epi8(-1)));
}

// Curves on sixteen pixel words in place, through tables whose entries sit in their place in
// the word: the scalar units do these while the vector units are busy with other pixels.
inline void lookUpWords(const uint32_t* placed, uint8_t* px) {
    const uint32_t *t0 = placed, *t1 = placed + 256, *t2 = placed + 512;
    for (int j = 0; j < 16; ++j) {
        uint32_t p;
        std::memcpy(&p, px + 4 * j, 4);
        p = t0[p & 0xff] | t1[(p >> 8) & 0xff] | t2[(p >> 16) & 0xff] | 0xff000000u;
        std::memcpy(px + 4 * j, &p, 4);
    }
}

// The weights and offsets, each in every 16-bit lane of a register.
__attribute__((target("avx2"))) inline void
broadcastCoefficients(const int16_t* w, const int16_t* offsets, __m256i* k, __m256i* o) {
    for (int i = 0; i < 9; ++i)
        k[i] = _mm256_set1_epi16(w[i]);
    for (int i = 0; i < 3; ++i)
        o[i] = _mm256_set1_epi16(offsets[i]);
}

// Thirty-two pixels a step through the vector units: two sets of planes fill the packed
// registers with no gaps, so each lookup of the curves does 32 useful bytes. With curves on
// colour, a further sixteen pixels a step have their curves looked up by the scalar units,
// one step late so that their words have long left the store queue. Returns how many
// pixels were done.
template <int flags>
__attribute__((target("avx2"))) int applyAvx2(const int16_t* w, const int16_t* offsets,
                                              const uint8_t* redGreenRows, const uint8_t* blueRows,
                                              const uint32_t* placed, const uint8_t* src,
                                              uint8_t* dst, int n) {
    constexpr bool grey = (flags & greyResult) != 0, withCurves = (flags & curved) != 0,
                   apart = (flags & redGreenApart) != 0, shared = withCurves && !grey;
    constexpr int vectorPixels = 32, step = shared ? vectorPixels + 16 : vectorPixels;
    const __m256i opaque = _mm256_set1_epi8(-1);
    __m256i k[9], o[3], rgRows[16], bRows[16];
    broadcastCoefficients(w, offsets, k, o);
    for (int i = 0; withCurves && i < 16; ++i) {
        rgRows[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(redGreenRows + 32 * i));
        bRows[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blueRows + 32 * i));
    }
    uint8_t* scalarPending = nullptr;
    int i = 0;
    for (; i + step <= n; i += step) {
        if constexpr (shared) {
            storeLevels<flags>(src + 4 * (i + vectorPixels), dst + 4 * (i + vectorPixels), k, o);
        }
        __m256i a[3], b[3];
        planeLevels<flags>(src + 4 * i, k, o, a);
        planeLevels<flags>(src + 4 * i + 64, k, o, b);
        __m256i rgA, rgB, blue;
        if constexpr (grey) {
            // Greys of the first sixteen pixels in the low quarters, of the rest in the high.
            blue = _mm256_packus_epi16(a[0], b[0]);
            if constexpr (withCurves) blue = lookUp(blue, bRows);
            rgA = _mm256_unpacklo_epi64(blue, blue);
            rgB = _mm256_unpackhi_epi64(blue, blue);
        } else {
            rgA = _mm256_packus_epi16(a[0], a[1]);
            rgB = _mm256_packus_epi16(b[0], b[1]);
            blue = _mm256_packus_epi16(a[2], b[2]);
            if constexpr (withCurves && apart) {
                rgA = lookUpRedGreen(rgA, rgRows);
                rgB = lookUpRedGreen(rgB, rgRows);
            } else if constexpr (withCurves) {
                rgA = lookUp(rgA, rgRows);
                rgB = lookUp(rgB, rgRows);
            }
            if constexpr (withCurves) blue = lookUp(blue, bRows);
        }
        if constexpr (shared) {
            if (scalarPending) lookUpWords(placed, scalarPending);
            scalarPending = dst + 4 * (i + vectorPixels);
        }
        storePixels(dst + 4 * i, rgA, _mm256_unpacklo_epi64(blue, opaque));
        storePixels(dst + 4 * i + 64, rgB, _mm256_unpackhi_epi64(blue, opaque));
    }
    if (scalarPending) lookUpWords(placed, scalarPending);
    return i;
}

using Avx2Kernel = int (*)(const int16_t*, const int16_t*, const uint8_t*, const uint8_t*,
                           const uint32_t*, const uint8_t*, uint8_t*, int);

template <size_t... flags>
constexpr std::array<Avx2Kernel, sizeof...(flags)> kernelTable(std::index_sequence<flags...>) {
    return {&applyAvx2<int(flags)>...};
}

// Every combination of flags, compiled ahead.
constexpr auto avx2Kernels = kernelTable(std::make_index_sequence<flagCombinations>());

#define DUET_VBMI __attribute__((target("avx2,avx512bw,avx512vl,avx512vbmi")))

// A 256-entry table in eight registers: a byte permute of two of them looks up 64 entries by
// each index's low six bits, and bits 6 and 7 then pick among the four results.
struct CurveRegisters {
    __m256i quarter[4][2];
};

DUET_VBMI inline CurveRegisters curveRegisters(const uint8_t* curve) {
    CurveRegisters t;
    for (int q = 0; q < 4; ++q)
        for (int h = 0; h < 2; ++h)
            t.quarter[q][h] =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(curve + 64 * q + 32 * h));
    return t;
}

DUET_VBMI inline __m256i lookUpVbmi(__m256i index, const CurveRegisters& t) {
    __m256i e[4];
    for (int q = 0; q < 4; ++q)
        e[q] = _mm256_permutex2var_epi8(t.quarter[q][0], index, t.quarter[q][1]);
    __mmask32 bit6 = _mm256_test_epi8_mask(index, _mm256_set1_epi8(0x40));
    __mmask32 bit7 = _mm256_movepi8_mask(index);
    return _mm256_mask_blend_epi8(bit7, _mm256_mask_blend_epi8(bit6, e[0], e[1]),
                                  _mm256_mask_blend_epi8(bit6, e[2], e[3]));
}

// Thirty-two pixels a step, each channel's 32 results looked up in a handful of
// instructions where the 16-entry shuffles of AVX2 take dozens. Returns how many pixels
// were done.
template <int flags>
DUET_VBMI int applyVbmi(const int16_t* w, const int16_t* offsets,
                        const FixedPointMatrix::Curves* curves, const uint8_t* src, uint8_t* dst,
                        int n) {
    constexpr bool grey = (flags & greyResult) != 0, withCurves = (flags & curved) != 0;
    const __m256i opaque = _mm256_set1_epi8(-1);
    __m256i k[9], o[3];
    broadcastCoefficients(w, offsets, k, o);
    CurveRegisters t[3];
    for (int c = 0; withCurves && c < 3; ++c)
        t[c] = curveRegisters((*curves)[size_t(c)].data());
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i a[3], b[3], c[3];
        planeLevels<flags>(src + 4 * i, k, o, a);
        planeLevels<flags>(src + 4 * i + 64, k, o, b);
        // Each channel of all 32 pixels in one register, the first sixteen pixels' in the
        // low quarters.
        for (int ch = 0; ch < (grey ? 1 : 3); ++ch) {
            c[ch] = _mm256_packus_epi16(a[ch], b[ch]);
            if constexpr (withCurves) c[ch] = lookUpVbmi(c[ch], t[grey ? 2 : ch]);
        }
        if constexpr (grey) c[1] = c[2] = c[0];
        storePixels(dst + 4 * i, _mm256_unpacklo_epi64(c[0], c[1]),
                    _mm256_unpacklo_epi64(c[2], opaque));
        storePixels(dst + 4 * i + 64, _mm256_unpackhi_epi64(c[0], c[1]),
                    _mm256_unpackhi_epi64(c[2], opaque));
    }
    return i;
}

using VbmiKernel = int (*)(const int16_t*, const int16_t*, const FixedPointMatrix::Curves*,
                           const uint8_t*, uint8_t*, int);

template <size_t... flags>
constexpr std::array<VbmiKernel, sizeof...(flags)> vbmiTable(std::index_sequence<flags...>) {
    return {&applyVbmi<int(flags)>...};
}

// Red and green apart or not makes no difference to these kernels; they are compiled anyway
// so the flags index both tables alike.
constexpr auto vbmiKernels = vbmiTable(std::make_index_sequence<flagCombinations>());
#endif

} // namespace

std::optional<FixedPointMatrix> FixedPointMatrix::make(const Matrix& m, bool minimumComponent,
                                                       const Curves* curves) {
    Coefficients c{};
    bool identity = true;
    for (int row = 0; row < 3; ++row) {
        // Every partial sum of a row stays within the bound of its whole magnitude.
        float bound = std::abs(m[size_t(4 * row + 3)]) * 255 * sumScale + 8;
        for (int col = 0; col < 3; ++col) {
            float w = m[size_t(4 * row + col)] * weightScale;
            if (!(std::abs(w) <= float(largestSum))) return std::nullopt;
            c.weights[size_t(3 * row + col)] = int16_t(std::lround(w));
            bound += 255.0f * std::abs(w) / 256.0f + 1;
            identity = identity && m[size_t(4 * row + col)] == (row == col ? 1.0f : 0.0f);
        }
        if (!(bound <= float(largestSum))) return std::nullopt;
        // Half a level added here makes the final shift round to nearest.
        c.offsets[size_t(row)] =
            int16_t(std::lround(m[size_t(4 * row + 3)] * 255 * sumScale) + int32_t(sumScale / 2));
        identity = identity && m[size_t(4 * row + 3)] == 0.0f;
    }
    FixedPointMatrix kernel(c, minimumComponent, identity);
    if (curves) {
        CurveTables& t = kernel.curves_.emplace();
        t.curves = *curves;
        t.redGreenApart = (*curves)[0] != (*curves)[1];
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                t.placed[size_t(c)][size_t(v)] = uint32_t((*curves)[size_t(c)][size_t(v)])
                                                 << (8 * c);
        for (int v = 0; v < 256; ++v) {
            auto& rg = t.redGreen[size_t(v / 16)];
            auto& b = t.blue[size_t(v / 16)];
            rg[size_t(v % 16)] = (*curves)[0][size_t(v)];
            rg[size_t(16 + v % 16)] = (*curves)[1][size_t(v)];
            b[size_t(v % 16)] = b[size_t(16 + v % 16)] = (*curves)[2][size_t(v)];
        }
    }
    kernel.grey_ = kernel.greyResults();
    return kernel;
}

bool FixedPointMatrix::greyResults() const {
    const auto& w = coefficients_.weights;
    const auto& o = coefficients_.offsets;
    bool sameRows = std::equal(w.begin(), w.begin() + 3, w.begin() + 3) &&
                    std::equal(w.begin(), w.begin() + 3, w.begin() + 6) && o[0] == o[1] &&
                    o[1] == o[2];
    bool sameCurves = !curves_ || (curves_->curves[0] == curves_->curves[1] &&
                                   curves_->curves[1] == curves_->curves[2]);
    return (sameRows || (minimum_ && identity_)) && sameCurves;
}

void FixedPointMatrix::apply(const uint8_t* src, uint8_t* dst, int n) const {
    int done = 0;
#ifdef DUET_HAS_AVX2_PATH
    VectorUnits units = vectorUnits();
    int flags = (minimum_ ? takesMinimum : 0) | (identity_ ? noMatrix : 0) |
                (grey_ ? greyResult : 0) | (curves_ ? curved : 0) |
                (curves_ && curves_->redGreenApart ? redGreenApart : 0);
    const int16_t* w = coefficients_.weights.data();
    const int16_t* o = coefficients_.offsets.data();
    if (units == VectorUnits::avx512) {
        const Curves* curves = curves_ ? &curves_->curves : nullptr;
        done = vbmiKernels[size_t(flags)](w, o, curves, src, dst, n);
    } else if (units == VectorUnits::avx2) {
        const uint8_t* rg = curves_ ? curves_->redGreen[0].data() : nullptr;
        const uint8_t* b = curves_ ? curves_->blue[0].data() : nullptr;
        const uint32_t* placed = curves_ ? curves_->placed[0].data() : nullptr;
        done = avx2Kernels[size_t(flags)](w, o, rg, b, placed, src, dst, n);
    }
#endif
    applyScalar(src + 4 * size_t(done), dst + 4 * size_t(done), n - done);
}

void FixedPointMatrix::applyScalar(const uint8_t* src, uint8_t* dst, int n) const {
    const auto& w = coefficients_.weights;
    const auto& o = coefficients_.offsets;
    for (int i = 0; i < n; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        int32_t in[3] = {int32_t(p & 0xff), int32_t((p >> 8) & 0xff), int32_t((p >> 16) & 0xff)};
        if (minimum_) in[0] = in[1] = in[2] = std::min({in[0], in[1], in[2]});
        uint32_t word = 0xff000000u;
        for (int c = 0; c < 3; ++c) {
            uint32_t level = uint32_t(in[c]);
            if (!identity_)
                level =
                    toLevel(o[size_t(c)] + term(in[0], w[size_t(3 * c)]) +
                            term(in[1], w[size_t(3 * c + 1)]) + term(in[2], w[size_t(3 * c + 2)]));
            if (curves_) level = curves_->curves[size_t(c)][level];
            word |= level << (8 * c);
        }
        std::memcpy(dst + 4 * i, &word, 4);
    }
}

} // namespace duet
