/*
 * Lays one row of premultiplied pixels over another in place, taking the AVX2 loop when
 * vectorUnits() reports it at run time and the plain one otherwise.
 */
#include "platform/ui/PixelArithmetic.h"

#include "platform/graphics/VectorUnits.h"

namespace duet::pixels {

namespace {

void blendRowOverPlain(const uint32_t* src, uint32_t* dst, size_t from, size_t n,
                       uint32_t opacity) {
    for (size_t i = from; i < n; ++i)
        dst[i] = over(src[i], dst[i], opacity);
}

#ifdef DUET_PIXEL_AVX2
DUET_PIXEL_AVX2_FN void blendRowOverAvx2(const uint32_t* src, uint32_t* dst, size_t n,
                                         uint32_t opacity) {
    // byteMul8 wants the factor in both 16-bit halves of each pixel: 128 becomes 0x00800080.
    const __m256i fade = _mm256_set1_epi32(int(opacity | opacity << 16));
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (opacity < 255) s = byteMul8(s, fade);
        // What is there is read a kilobyte ahead: fetched on demand, the reads stall.
        _mm_prefetch(reinterpret_cast<const char*>(dst + i + 256), _MM_HINT_T0);
        over8(s, dst + i, dst + i);
    }
    // The pixels short of a full eight: with n = 19 the loop does 0 to 15 and this does 16 to 18.
    blendRowOverPlain(src, dst, i, n, opacity);
}
#endif

} // namespace

void blendRowOver(const uint32_t* src, uint32_t* dst, size_t n, uint32_t opacity) {
#ifdef DUET_PIXEL_AVX2
    if (vectorUnits() >= VectorUnits::avx2) return blendRowOverAvx2(src, dst, n, opacity);
#endif
    blendRowOverPlain(src, dst, 0, n, opacity);
}

} // namespace duet::pixels
