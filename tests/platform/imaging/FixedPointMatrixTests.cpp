// The fixed-point colour matrix against plain float arithmetic, on both of its code paths
// (sixteen-pixel steps and single pixels), with and without curves.
#include "platform/graphics/VectorUnits.h"
#include "platform/imaging/FixedPointMatrix.h"
#include "platform/imaging/PointKernel.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace duet {
namespace {

using Matrix = FixedPointMatrix::Matrix;
using Curves = FixedPointMatrix::Curves;

// Opaque pixels with every level of each channel and varied mixes of them; the length
// leaves a ragged end after the wide steps.
std::vector<uint8_t> pixels(int n = 1000) {
    std::vector<uint8_t> px(4 * size_t(n));
    // The fixed start gives the same pixels on each run, and unsigned arithmetic makes the
    // overflow below wrap in a defined way.
    uint32_t state = 12345;
    for (int i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        // Red wraps every 256 pixels and so visits each level in turn. Blue steps down by 7, which
        // shares no factor with 256, so it visits them all as well: at i = 37 it is -4, stored as
        // 252.
        px[4 * size_t(i)] = uint8_t(i);
        // The upper bits are used because the low bits of this kind of generator repeat after very
        // few steps.
        px[4 * size_t(i) + 1] = uint8_t(state >> 16);
        px[4 * size_t(i) + 2] = uint8_t(255 - i * 7);
        px[4 * size_t(i) + 3] = 255;
    }
    return px;
}

// Works out one output channel in plain float arithmetic. Row c of the matrix holds three weights
// and then an offset, all on the 0 to 1 scale. With the sepia row 0.393, 0.769, 0.189, a grey of
// 100 gives 100 * 1.351 = 135.1, so 135.
int reference(const Matrix& m, bool minimum, const uint8_t* px, int c) {
    float in[3];
    for (int k = 0; k < 3; ++k)
        in[k] = float(px[k]) / 255.0f;
    // The smallest channel replaces all three before the weights apply, so the matrix sees a grey.
    if (minimum) in[0] = in[1] = in[2] = std::min({in[0], in[1], in[2]});
    float v = m[size_t(4 * c)] * in[0] + m[size_t(4 * c + 1)] * in[1] +
              m[size_t(4 * c + 2)] * in[2] + m[size_t(4 * c + 3)];
    // Clamping comes before scaling and rounding: 1.6 * 20 - 51 is -19 levels and must end as 0,
    // not wrap around.
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Pixel by pixel (which takes the plain path), and the whole row at once with each set of
// vector instructions the processor has; all must give the same bytes.
std::vector<uint8_t> applyBothWays(const FixedPointMatrix& k, const std::vector<uint8_t>& in) {
    std::vector<uint8_t> single(in.size());
    for (size_t i = 0; i < in.size() / 4; ++i)
        k.apply(in.data() + 4 * i, single.data() + 4 * i, 1);
    for (VectorUnits units : {VectorUnits::plain, VectorUnits::avx2, VectorUnits::avx512}) {
        VectorUnitsCeiling ceiling(units);
        std::vector<uint8_t> whole(in.size());
        k.apply(in.data(), whole.data(), int(in.size() / 4));
        // EXPECT lets the remaining vector units run after a mismatch, and the pixel-by-pixel
        // result is returned either way.
        EXPECT_EQ(whole, single) << "wide steps with vector units " << int(units)
                                 << " and single pixels disagree";
    }
    return single;
}

// One matrix to try, as three rows of three weights and an offset; minimum says whether the
// smallest channel is taken first.
struct MatrixCase {
    const char* name;
    Matrix matrix;
    bool minimum;
};

// Other tests pick the sepia and saturated entries by index, 1 and 2, so new cases belong at the
// end.
const MatrixCase matrixCases[] = {
    {"identity", PointKernel::identity, false},
    {"sepia",
     {0.393f, 0.769f, 0.189f, 0, 0.349f, 0.686f, 0.168f, 0, 0.272f, 0.534f, 0.131f, 0},
     false},
    {"saturated",
     {1.28f, -0.25f, -0.03f, 0, -0.07f, 1.1f, -0.03f, 0, -0.07f, -0.25f, 1.32f, 0},
     false},
    {"contrast and brightness", {1.6f, 0, 0, -0.2f, 0, 1.6f, 0, -0.2f, 0, 0, 1.6f, 0.1f}, false},
    {"negative and large", {-2.5f, 3.7f, 0.5f, 0.3f, 3.5f, -2.0f, 0, -0.4f, 0, 0, -1, 1}, false},
    {"grey rows",
     {0.2126f, 0.7152f, 0.0722f, 0.05f, 0.2126f, 0.7152f, 0.0722f, 0.05f, 0.2126f, 0.7152f, 0.0722f,
      0.05f},
     false},
    {"minimum", PointKernel::identity, true},
    {"minimum then gains", {1.2f, 0, 0, 0, 0, 0.8f, 0, 0.1f, 0, 0, 0.5f, 0}, true},
};

TEST(FixedPointMatrixTest, StaysWithinOneLevelOfFloatArithmetic) {
    auto in = pixels();
    for (const auto& c : matrixCases) {
        auto k = FixedPointMatrix::make(c.matrix, c.minimum);
        ASSERT_TRUE(k) << c.name;
        auto out = applyBothWays(*k, in);
        int exact = 0;
        for (size_t i = 0; i < in.size() / 4; ++i) {
            for (int ch = 0; ch < 3; ++ch) {
                int want = reference(c.matrix, c.minimum, &in[4 * i], ch);
                int got = out[4 * i + size_t(ch)];
                ASSERT_LE(std::abs(got - want), 1) << c.name << " pixel " << i << " channel " << ch;
                exact += got == want;
            }
            ASSERT_EQ(out[4 * i + 3], 255) << c.name;
        }
        // Off by one only where the exact value sits next to a rounding boundary.
        EXPECT_GE(exact, int(in.size() / 4 * 3 * 95 / 100)) << c.name;
    }
}

TEST(FixedPointMatrixTest, LevelsThroughTheIdentityComeOutUnchanged) {
    auto in = pixels();
    auto k = FixedPointMatrix::make(PointKernel::identity, false);
    ASSERT_TRUE(k);
    EXPECT_EQ(applyBothWays(*k, in), in);
    // A matrix that is the identity only numerically, so it really multiplies.
    auto near = FixedPointMatrix::make({1, 0, 0, 1e-9f, 0, 1, 0, 0, 0, 0, 1, 0}, false);
    ASSERT_TRUE(near);
    // The offset of 1e-9 is a tiny fraction of a level, far too small to move a rounded result, so
    // the bytes must be identical.
    EXPECT_EQ(applyBothWays(*near, in), in);
}

TEST(FixedPointMatrixTest, CurvesApplyToTheMatrixResults) {
    Curves perChannel, shared;
    for (int v = 0; v < 256; ++v) {
        // Each channel gets a different table, so using the wrong one shows. The third jumps by 37
        // between neighbouring levels, which exposes a lookup that is one level off or blends
        // entries.
        perChannel[0][size_t(v)] = uint8_t(255 - v);
        perChannel[1][size_t(v)] = uint8_t((v * v) / 255);
        perChannel[2][size_t(v)] = uint8_t(v * 37 % 256); // no order at all
        for (auto& ch : shared)
            ch[size_t(v)] = uint8_t(std::lround(255 * std::sqrt(v / 255.0)));
    }
    auto in = pixels();
    for (const auto& c : matrixCases) {
        for (const Curves* curves : {&perChannel, &shared}) {
            auto plain = FixedPointMatrix::make(c.matrix, c.minimum);
            auto curved = FixedPointMatrix::make(c.matrix, c.minimum, curves);
            ASSERT_TRUE(plain && curved);
            // The uncurved result supplies the indices for the expected lookup. Equality is exact
            // because curves act on the finished, rounded levels: a red level of 100 must come out
            // of the first table as 155.
            auto levels = applyBothWays(*plain, in), out = applyBothWays(*curved, in);
            for (size_t i = 0; i < in.size() / 4; ++i)
                for (size_t ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(out[4 * i + ch], (*curves)[ch][levels[4 * i + ch]])
                        << c.name << " pixel " << i << " channel " << ch;
        }
    }
}

TEST(FixedPointMatrixTest, WorksInPlaceAndOnAnyLength) {
    auto k = FixedPointMatrix::make(matrixCases[1].matrix, false);
    ASSERT_TRUE(k);
    // Lengths lie on and around multiples of 16 to cover no wide step, whole steps only, and steps
    // with a tail; 95 is five steps and 15 single pixels. Length 0 must leave the empty buffers
    // alone.
    for (int n : {0, 1, 15, 16, 31, 32, 33, 64, 95}) {
        auto in = pixels(n);
        std::vector<uint8_t> out(in.size());
        k->apply(in.data(), out.data(), n);
        auto inPlace = in;
        k->apply(inPlace.data(), inPlace.data(), n);
        EXPECT_EQ(inPlace, out) << n;
        for (int i = 0; i < n; ++i) {
            std::vector<uint8_t> one(4);
            k->apply(in.data() + 4 * i, one.data(), 1);
            ASSERT_TRUE(std::equal(one.begin(), one.end(), out.begin() + 4 * i)) << n << " " << i;
        }
    }
}

TEST(FixedPointMatrixTest, RefusesWhatSixteenBitsCannotHold) {
    // Only one row is out of bounds in each matrix, so one bad row must be enough for a refusal.
    // In the third, each weight is below 8, but full red and green with no blue would add up to
    // 10.
    const Matrix tooLarge[] = {
        {9, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0},       // a weight of 8 or more
        {1, 0, 0, 9, 0, 1, 0, 0, 0, 0, 1, 0},       // an offset beyond the sums' range
        {5, 5, -5, 0, 0, 1, 0, 0, 0, 0, 1, 0},      // weights that add up beyond it
        {NAN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0},     // nothing to round
        {1, 0, 0, INFINITY, 0, 1, 0, 0, 0, 0, 1, 0} // nor here
    };
    for (const auto& m : tooLarge)
        EXPECT_FALSE(FixedPointMatrix::make(m, false));
}

TEST(FixedPointMatrixTest, KernelsBeyondFixedPointStillGiveFloatResults) {
    // Large gains with a large negative offset: in range only thanks to the offset.
    PointKernel k;
    // For level 128 this gives 1152 - 1020 = 132. Only levels 114 to 141 land between the ends;
    // the rest clamp to 0 or 255. A weight of 9 is refused by FixedPointMatrix::make, so the
    // operation has to get its result another way.
    k.matrix = {9, 0, 0, -4, 0, 9, 0, -4, 0, 0, 9, -4};
    auto in = pixels(300);
    std::vector<uint8_t> out(in.size());
    pointKernelOperation(k)(in.data(), out.data(), 300);
    for (size_t i = 0; i < in.size() / 4; ++i)
        for (int ch = 0; ch < 3; ++ch)
            ASSERT_LE(
                std::abs(int(out[4 * i + size_t(ch)]) - reference(k.matrix, false, &in[4 * i], ch)),
                1)
                << "pixel " << i;
}

TEST(FixedPointMatrixTest, TranslucentPixelsWorkOnTheirStraightColours) {
    PointKernel k;
    k.matrix = matrixCases[1].matrix;
    auto straight = FixedPointMatrix::make(k.matrix, false);
    ASSERT_TRUE(straight);
    auto in = pixels(300);
    for (size_t i = 0; i < in.size() / 4; ++i) {
        // Since 13 shares no factor with 256, the first 256 pixels take each alpha once, from 0 at
        // the first pixel up to fully opaque.
        uint8_t a = uint8_t(i * 13);
        for (size_t c = 0; c < 3; ++c)
            in[4 * i + c] = premultiply(in[4 * i + c], a);
        in[4 * i + 3] = a;
    }
    std::vector<uint8_t> out(in.size());
    pointKernelOperation(k)(in.data(), out.data(), 300);
    for (size_t i = 0; i < in.size() / 4; ++i) {
        // The expected pixel is rebuilt by hand: divide out alpha, apply the matrix to the opaque
        // colour, then multiply alpha back in. The same order and rounding are needed for the
        // exact match below.
        uint8_t a = in[4 * i + 3], px[4], want[4];
        for (size_t c = 0; c < 3; ++c)
            px[c] = unpremultiply(in[4 * i + c], a);
        px[3] = 255;
        straight->apply(px, want, 1);
        for (size_t c = 0; c < 3; ++c)
            ASSERT_EQ(out[4 * i + c], premultiply(want[c], a)) << "pixel " << i;
        ASSERT_EQ(out[4 * i + 3], a);
    }
}

TEST(FixedPointMatrixTest, ATranslucentPixelInALongRowChangesNoOtherPixel) {
    PointKernel k;
    k.matrix = matrixCases[2].matrix;
    auto curve = std::make_shared<PointKernel::Curves>();
    for (auto& ch : *curve)
        for (int v = 0; v < 256; ++v)
            ch[size_t(v)] = uint8_t(255 - v / 2);
    k.curves = curve;
    PixelOperation op = pointKernelOperation(k);
    const int n = 5000;
    auto opaque = pixels(n), mixed = opaque;
    // The translucent pixels sit at the first and last positions and at 2999, which is the eighth
    // pixel of a sixteen-pixel step counted from the row's start (187 * 16 = 2992).
    for (int at : {0, 2999, n - 1}) {
        for (size_t c = 0; c < 3; ++c)
            mixed[4 * size_t(at) + c] = premultiply(mixed[4 * size_t(at) + c], 100);
        mixed[4 * size_t(at) + 3] = 100;
    }
    std::vector<uint8_t> a(opaque.size()), b(opaque.size());
    op(opaque.data(), a.data(), n);
    op(mixed.data(), b.data(), n);
    for (int i = 0; i < n; ++i) {
        // The changed pixels are checked for alpha only, since their colours differ by design. All
        // others must match the fully opaque row byte for byte.
        if (i == 0 || i == 2999 || i == n - 1) {
            EXPECT_EQ(b[4 * size_t(i) + 3], 100);
            continue;
        }
        for (size_t c = 0; c < 4; ++c)
            ASSERT_EQ(a[4 * size_t(i) + c], b[4 * size_t(i) + c]) << i;
    }
}

} // namespace
} // namespace duet
