#pragma once

// Premultiplied 32-bit pixels (alpha in the top byte, as the window surfaces keep them)
// mixed and faded two components at a time: each half of a pixel holds two 8-bit
// components 16 bits apart, so one 32-bit product works on both. The vector twins do the
// same eight pixels at a time with 16-bit products, which give the same results.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DUET_PIXEL_AVX2 1
#define DUET_PIXEL_AVX2_FN __attribute__((target("avx2")))
#define DUET_PIXEL_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#endif

namespace duet::pixels {

// x·a + y·b, a + b being 256.
inline uint32_t interpolate256(uint32_t x, uint32_t a, uint32_t y, uint32_t b) {
    uint32_t t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t >> 8) & 0xff00ff;
    uint32_t u = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    return (u & 0xff00ff00) | t;
}

// Every component times a / 255, rounded.
inline uint32_t byteMul(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint32_t u = ((x >> 8) & 0xff00ff) * a;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return u | t;
}

// s at the opacity (0 to 255), source-over d.
inline uint32_t over(uint32_t s, uint32_t d, uint32_t opacity) {
    if (opacity < 255) s = byteMul(s, opacity);
    return s + byteMul(d, 255 - (s >> 24));
}

// n pixels of `src` at the opacity, source-over `dst`.
void blendRowOver(const uint32_t* src, uint32_t* dst, size_t n, uint32_t opacity);

#ifdef DUET_PIXEL_AVX2
DUET_PIXEL_AVX2_INLINE __m256i bothHalves(__m256i w) {
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}

DUET_PIXEL_AVX2_INLINE __m256i interpolate8(__m256i x, __m256i a, __m256i y, __m256i b) {
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(x, low), a),
                                 _mm256_mullo_epi16(_mm256_and_si256(y, low), b));
    __m256i u = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(x, 8), a),
                                 _mm256_mullo_epi16(_mm256_srli_epi16(y, 8), b));
    return _mm256_or_si256(_mm256_andnot_si256(low, u), _mm256_srli_epi16(t, 8));
}

DUET_PIXEL_AVX2_INLINE __m256i byteMul8(__m256i x, __m256i a) {
    const __m256i low = _mm256_set1_epi32(0x00ff00ff), half = _mm256_set1_epi16(0x80);
    __m256i t = _mm256_mullo_epi16(_mm256_and_si256(x, low), a);
    t = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), half), 8);
    __m256i u = _mm256_mullo_epi16(_mm256_srli_epi16(x, 8), a);
    u = _mm256_add_epi16(_mm256_add_epi16(u, _mm256_srli_epi16(u, 8)), half);
    return _mm256_or_si256(_mm256_andnot_si256(low, u), t);
}

// Eight pixels of s (already faded) source-over the eight at `under`, written at `at` (the
// same place, or another picture's pixels beneath); opaque ones hide what is beneath, which
// is then not read (it would count 0/255 of itself).
DUET_PIXEL_AVX2_INLINE void over8(__m256i s, const uint32_t* under, uint32_t* at) {
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    auto* p = reinterpret_cast<__m256i*>(at);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) == -1) {
        _mm256_storeu_si256(p, s);
        return;
    }
    const __m256i inverse = bothHalves(_mm256_sub_epi32(opaque, alpha));
    const __m256i beneath = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under));
    _mm256_storeu_si256(p, _mm256_add_epi32(s, byteMul8(beneath, inverse)));
}
#endif

} // namespace duet::pixels
