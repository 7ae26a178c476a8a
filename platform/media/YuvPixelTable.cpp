#include "platform/media/YuvPixelTable.h"

#include "platform/base/ParallelFor.h"
#include "platform/graphics/VectorUnits.h"
#include "platform/media/Bt601FixedPoint.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DUET_TABLE_AVX2 1
#endif

namespace duet {

namespace {

using namespace bt601;

// Nodes at luma 0, 4, ... 256, so that a pixel's lower node and its weight are its luma's
// top six and low two bits.
constexpr int kNodes = 65;
constexpr size_t kRuns = 256 * 256;

// A node's colour: luma, Cb and Cr in quarter levels (0...1020), ten bits each.
constexpr uint32_t kField = 0x3ff;
constexpr int kCbShift = 10, kCrShift = 20;

inline uint32_t quarterLevels(int numerator) {
    return uint32_t(std::clamp(numerator >> (kShift - 2), 0, 1020));
}

// An RGBA word as Y'CbCr in quarter levels; the offsets round to nearest.
inline uint32_t nodeOf(uint32_t pixel) {
    int r = int(pixel & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel >> 16 & 0xFF);
    constexpr int kRound = 1 << (kShift - 3);
    uint32_t y = quarterLevels(kYr * r + kYg * g + kYb * b + (16 << kShift) + kRound);
    uint32_t cb = quarterLevels(kCbR * r + kCbG * g + kCbB * b + (128 << kShift) + kRound);
    uint32_t cr = quarterLevels(kCrR * r + kCrG * g + kCrB * b + (128 << kShift) + kRound);
    return y | cb << kCbShift | cr << kCrShift;
}

// Where the nodes of a pair of chroma samples start.
inline size_t runOf(uint8_t cb, uint8_t cr) {
    return (size_t(cb) << 8 | cr) * kNodes;
}

// One pixel: its luma replaced and its chroma, in sixteenths of a level, added to its
// block's sums. The vector kernel gives the same integers.
inline void mapPixel(const uint32_t* table, uint8_t luma, uint8_t& out, uint8_t cb, uint8_t cr,
                     int32_t& sumCb, int32_t& sumCr) {
    const uint32_t* node = table + runOf(cb, cr) + (luma >> 2);
    const int upper = luma & 3, lower = 4 - upper;
    const uint32_t a = node[0], b = node[1];
    auto mix = [&](int shift) {
        return int(a >> shift & kField) * lower + int(b >> shift & kField) * upper;
    };
    out = uint8_t((mix(0) + 8) >> 4);
    sumCb += mix(kCbShift);
    sumCr += mix(kCrShift);
}

// A row of luma (`out` may be `luma`) with its chroma row, from x = from on.
struct RowIn {
    const uint8_t *luma, *cb, *cr;
};

void mapRowPortable(const uint32_t* table, RowIn in, uint8_t* out, int from, int width,
                    int32_t* sumCb, int32_t* sumCr) {
    for (int x = from; x < width; ++x)
        mapPixel(table, in.luma[x], out[x], in.cb[x / 2], in.cr[x / 2], sumCb[x / 2], sumCr[x / 2]);
}

#ifdef DUET_TABLE_AVX2

#define DUET_AVX2 __attribute__((target("avx2")))

// Four pixels' lower and upper nodes, which lie side by side: one 64-bit load each.
DUET_AVX2 inline __m256i nodePairs(const uint32_t* table, const uint32_t* at) {
    auto pair = [&](int i) {
        long long both;
        std::memcpy(&both, table + at[i], sizeof both);
        return both;
    };
    return _mm256_set_epi64x(pair(3), pair(2), pair(1), pair(0));
}

// One field of the lower and upper nodes weighted by (4 - w, w), as one multiply-add of
// 16-bit halves: the lower node's field in the low half, the upper's in the high.
DUET_AVX2 inline __m256i mixField(__m256i lower, __m256i upper, int shift, __m256i weights) {
    const __m256i low = _mm256_set1_epi32(int(kField)), high = _mm256_set1_epi32(int(kField << 16));
    __m256i a = _mm256_and_si256(_mm256_srli_epi32(lower, shift), low);
    __m256i b =
        shift <= 16 ? _mm256_slli_epi32(upper, 16 - shift) : _mm256_srli_epi32(upper, shift - 16);
    return _mm256_madd_epi16(_mm256_or_si256(a, _mm256_and_si256(b, high)), weights);
}

// Eight pixels from an even x: four blocks' chroma, each shared by two of them.
DUET_AVX2 void mapEight(const uint32_t* table, const uint8_t* luma, const uint8_t* cb,
                        const uint8_t* cr, uint8_t* out, int32_t* sumCb, int32_t* sumCr) {
    __m256i y = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma)));
    int32_t cb4, cr4;
    std::memcpy(&cb4, cb, 4);
    std::memcpy(&cr4, cr, 4);
    // Cb * 256 + Cr per block, then per pixel.
    __m128i pairs = _mm_unpacklo_epi8(_mm_cvtsi32_si128(cr4), _mm_cvtsi32_si128(cb4));
    __m256i chroma = _mm256_cvtepu16_epi32(_mm_unpacklo_epi16(pairs, pairs));
    __m256i index = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(chroma, 6), chroma),
                                     _mm256_srli_epi32(y, 2));
    alignas(32) uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    // [a0 b0 a1 b1 | a2 b2 a3 b3] and the next four, sorted into lower and upper nodes.
    __m256 p0 = _mm256_castsi256_ps(nodePairs(table, at));
    __m256 p1 = _mm256_castsi256_ps(nodePairs(table, at + 4));
    __m256i lower = _mm256_permute4x64_epi64(
        _mm256_castps_si256(_mm256_shuffle_ps(p0, p1, _MM_SHUFFLE(2, 0, 2, 0))),
        _MM_SHUFFLE(3, 1, 2, 0));
    __m256i upper = _mm256_permute4x64_epi64(
        _mm256_castps_si256(_mm256_shuffle_ps(p0, p1, _MM_SHUFFLE(3, 1, 3, 1))),
        _MM_SHUFFLE(3, 1, 2, 0));
    __m256i w = _mm256_and_si256(y, _mm256_set1_epi32(3));
    __m256i weights =
        _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(4), w), _mm256_slli_epi32(w, 16));

    __m256i newLuma = _mm256_srli_epi32(
        _mm256_add_epi32(mixField(lower, upper, 0, weights), _mm256_set1_epi32(8)), 4);
    const __m256i lowBytes =
        _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(newLuma, lowBytes),
                                                _mm256_setr_epi32(0, 4, 1, 2, 3, 5, 6, 7));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));

    // Pairs of pixels summed: [cb01 cb23 cr01 cr23 | cb45 cb67 cr45 cr67], then sorted.
    __m256i sums = _mm256_hadd_epi32(mixField(lower, upper, kCbShift, weights),
                                     mixField(lower, upper, kCrShift, weights));
    sums = _mm256_permutevar8x32_epi32(sums, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    auto add = [](int32_t* to, __m128i what) {
        __m128i* at = reinterpret_cast<__m128i*>(to);
        _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), what));
    };
    add(sumCb, _mm256_castsi256_si128(sums));
    add(sumCr, _mm256_extracti128_si256(sums, 1));
}

DUET_AVX2 void mapRowAvx2(const uint32_t* table, RowIn in, uint8_t* out, int width, int32_t* sumCb,
                          int32_t* sumCr) {
    int x = 0;
    for (; x + 8 <= width; x += 8)
        mapEight(table, in.luma + x, in.cb + x / 2, in.cr + x / 2, out + x, sumCb + x / 2,
                 sumCr + x / 2);
    mapRowPortable(table, in, out, x, width, sumCb, sumCr);
}

#endif

void mapRow(const uint32_t* table, RowIn in, uint8_t* out, int width, int32_t* sumCb,
            int32_t* sumCr) {
#ifdef DUET_TABLE_AVX2
    if (vectorUnits() >= VectorUnits::avx2) return mapRowAvx2(table, in, out, width, sumCb, sumCr);
#endif
    mapRowPortable(table, in, out, 0, width, sumCb, sumCr);
}

// Each block's chroma from the sums of its pixels (in sixteenths), rounded to nearest: the
// mean of four for whole blocks, of fewer at an odd edge.
__attribute__((target_clones("avx2", "default"))) void finishChroma(const int32_t* sumCb,
                                                                    const int32_t* sumCr, int width,
                                                                    int rows, uint8_t* cb,
                                                                    uint8_t* cr) {
    const int whole = width / 2, shift = rows == 2 ? 6 : 5, half = 1 << (shift - 1);
    for (int i = 0; i < whole; ++i) {
        cb[i] = uint8_t((sumCb[i] + half) >> shift);
        cr[i] = uint8_t((sumCr[i] + half) >> shift);
    }
    if (width % 2) {
        const int sixteenths = 16 * rows;
        cb[whole] = uint8_t((sumCb[whole] + sixteenths / 2) / sixteenths);
        cr[whole] = uint8_t((sumCr[whole] + sixteenths / 2) / sixteenths);
    }
}

} // namespace

YuvPixelTable::YuvPixelTable(RgbaRowOperation operation) : operation_(std::move(operation)) {}

void YuvPixelTable::build() const {
    // Every entry is written below, so the table is not cleared first.
    table_.reset(new uint32_t[kRuns * kNodes]);
    uint32_t* table = table_.get();
    parallelFor(0, 256, 4, [&](int first, int end) {
        std::vector<uint32_t> pixels(256 * kNodes);
        auto* bytes = reinterpret_cast<uint8_t*>(pixels.data());
        for (int cb = first; cb < end; ++cb) {
            for (int cr = 0; cr < 256; ++cr)
                for (int node = 0; node < kNodes; ++node)
                    pixels[size_t(cr) * kNodes + size_t(node)] =
                        rgbaWord(4 * node, cb - 128, cr - 128);
            operation_(bytes, bytes, int(pixels.size()));
            uint32_t* run = table + runOf(uint8_t(cb), 0);
            for (size_t i = 0; i < pixels.size(); ++i)
                run[i] = nodeOf(pixels[i]);
        }
    });
}

void YuvPixelTable::apply(YuvFrame& frame) const {
    apply(frame, frame);
}

void YuvPixelTable::apply(const YuvFrame& source, YuvFrame& target) const {
    if (source.isEmpty() || !operation_ || source.width() != target.width() ||
        source.height() != target.height())
        return;
    std::call_once(built_, [this] { build(); });
    const uint32_t* table = table_.get();
    const int width = source.width(), height = source.height(), blocks = source.planeWidth(1);
    parallelFor(0, source.planeHeight(1), 8, [&](int first, int end) {
        // Room past the last block for the vector kernel's four-block adds.
        std::vector<int32_t> sums(2 * size_t(blocks) + 8);
        int32_t* sumCb = sums.data();
        int32_t* sumCr = sums.data() + blocks + 4;
        for (int pair = first; pair < end; ++pair) {
            const int rows = std::min(2, height - 2 * pair);
            const uint8_t* cb = source.row(1, pair);
            const uint8_t* cr = source.row(2, pair);
            std::fill(sums.begin(), sums.end(), 0);
            for (int r = 0; r < rows; ++r)
                mapRow(table, {source.row(0, 2 * pair + r), cb, cr}, target.row(0, 2 * pair + r),
                       width, sumCb, sumCr);
            // The source's chroma row is read through by now, so the target's may be it.
            finishChroma(sumCb, sumCr, width, rows, target.row(1, pair), target.row(2, pair));
        }
    });
}

} // namespace duet
