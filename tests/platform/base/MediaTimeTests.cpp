/*
 * Pins down exact rational time arithmetic: a time is a 64-bit value over a 32-bit timescale, or
 * else invalid or one of two infinities. Since == treats 1/2 and 500/1000 as equal, results whose
 * timescale matters go through expectExactly. Tables of cases drive sums, differences and scale
 * conversion, and the limits of int64_t show where results turn into infinities. The range tests
 * build on this with intervals that have a start and a duration.
 */
#include "platform/base/MediaTime.h"
#include "platform/base/MediaTimeRange.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace duet {

// Lets GoogleTest print times in failure messages.
void PrintTo(const MediaTime& t, std::ostream* os) {
    *os << t.toString();
}

namespace {

constexpr int64_t maxValue = std::numeric_limits<int64_t>::max();
constexpr int64_t minValue = std::numeric_limits<int64_t>::min();
constexpr int32_t maxScale = std::numeric_limits<int32_t>::max();

const MediaTime plusInf = MediaTime::positiveInfinity();
const MediaTime minusInf = MediaTime::negativeInfinity();
const MediaTime invalid = MediaTime::invalid();

// Checks value and timescale, not just equality: 1/2 and 2/4 are equal but not the same.
void expectExactly(const MediaTime& t, int64_t value, int32_t timescale) {
    // The assertion leaves only this helper, not the calling test. It keeps the next two checks
    // from judging a time that has no meaningful value.
    ASSERT_TRUE(t.isNumeric()) << t.toString();
    EXPECT_EQ(t.value(), value) << t.toString();
    EXPECT_EQ(t.timescale(), timescale) << t.toString();
}

TEST(MediaTimeTest, ConstructionAndStates) {
    expectExactly(MediaTime(1001, 30000), 1001, 30000);
    EXPECT_FALSE(MediaTime().isValid());
    // A timescale has to be positive. Zero does not give an infinity, and a negative one does not
    // flip the sign: both make the time invalid.
    EXPECT_FALSE(MediaTime(1, 0).isValid());
    EXPECT_FALSE(MediaTime(1, -600).isValid());
    EXPECT_TRUE(plusInf.isValid());
    // Infinity is valid but not numeric, so isValid() alone does not tell whether a time is
    // finite.
    EXPECT_FALSE(plusInf.isNumeric());
    EXPECT_TRUE(plusInf.isPositiveInfinity());
    EXPECT_TRUE(minusInf.isNegativeInfinity());
    EXPECT_EQ(MediaTime(1, 4).seconds(), 0.25);
    EXPECT_TRUE(std::isnan(invalid.seconds()));
    EXPECT_EQ(plusInf.seconds(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(minusInf.seconds(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(MediaTime(-7, 600).toString(), "-7/600");
}

TEST(MediaTimeTest, ComparesExactlyAcrossTimescales) {
    // 1/3 lies between 0.333 and 0.334. Multiplied crosswise, 1 * 1000 = 1000 is less than 334 * 3
    // = 1002.
    EXPECT_LT(MediaTime(1, 3), MediaTime(334, 1000));
    EXPECT_GT(MediaTime(1, 3), MediaTime(333, 1000));
    EXPECT_EQ(MediaTime(1, 2), MediaTime(500, 1000));
    EXPECT_GT(MediaTime(-1, 3), MediaTime(-334, 1000));
    // Cross products here need 94 bits; doubles would call these equal.
    EXPECT_LT(MediaTime(maxValue - 1, maxScale), MediaTime(maxValue, maxScale));
    // With equal values the smaller timescale is the later time, here by less than one part in two
    // billion.
    EXPECT_GT(MediaTime(maxValue, maxScale - 1), MediaTime(maxValue, maxScale));
    EXPECT_LT(MediaTime(minValue, 1), MediaTime(minValue + 1, 1));
}

TEST(MediaTimeTest, InfinitiesAndInvalidSortAtTheEnds) {
    MediaTime big(maxValue, 1), small(minValue, 1);
    // The order runs from minus infinity over the numeric times and plus infinity to invalid.
    // Unlike NaN, two invalid times are equal.
    EXPECT_LT(minusInf, small);
    EXPECT_GT(plusInf, big);
    EXPECT_LT(plusInf, invalid);
    EXPECT_EQ(invalid, MediaTime());
    EXPECT_EQ(plusInf, MediaTime::positiveInfinity());
    EXPECT_NE(plusInf, minusInf);
}

struct SumCase {
    MediaTime a, b;
    int sign; // +1 adds, -1 subtracts
    MediaTime expected;
    const char* why;
};

// Infinities absorb finite times. Where two of them pull in opposite directions, as in inf - inf,
// the result is invalid, and an invalid operand on either side makes the result invalid.
class MediaTimeArithmeticTest : public testing::TestWithParam<SumCase> {};

TEST_P(MediaTimeArithmeticTest, GivesTheExpectedValueAndTimescale) {
    const auto& c = GetParam();
    // One case subtracts minValue from itself and expects 0. Its negation does not fit in int64_t,
    // so a difference cannot be formed by negating the right side in 64 bits.
    MediaTime result = c.sign > 0 ? c.a + c.b : c.a - c.b;
    // The infinities and the invalid time are compared by state alone, as expectExactly accepts
    // only numeric results.
    if (c.expected.isNumeric())
        expectExactly(result, c.expected.value(), c.expected.timescale());
    else
        EXPECT_EQ(result, c.expected);
}

// The sum uses the least common multiple of the timescales and is not reduced: 1/3 + 1/6 = 2/6 +
// 1/6 = 3/6. When that multiple exceeds 32 bits, the larger timescale is kept and the value
// rounded. When the value overflows instead, the timescale shrinks: twice maxValue/1000 becomes
// maxValue/500. At a timescale of 1 nothing is left to shrink, so maxValue/1 + 1/1 ends at plus
// infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediaTimeArithmeticTest,
    testing::Values(
        SumCase{{1, 3}, {1, 6}, 1, {3, 6}, "common multiple of the timescales"},
        SumCase{{1, 2}, {1, 3}, -1, {1, 6}, "subtraction"},
        SumCase{{1001, 30000}, {1, 600}, 1, {1051, 30000}, "one timescale divides the other"},
        SumCase{{-5, 4}, {3, 10}, 1, {-19, 20}, "negative values"},
        SumCase{{1, maxScale},
                {1, maxScale - 1},
                1,
                {2, maxScale},
                "multiple too large: rounded at the larger timescale"},
        SumCase{{maxValue, 2},
                {maxValue, 2},
                1,
                {maxValue, 1},
                "value too large at the timescale: coarser timescale, still exact"},
        SumCase{
            {maxValue, 1000}, {maxValue, 1000}, 1, {maxValue, 500}, "coarsest timescale that fits"},
        SumCase{{maxValue, 1}, {1, 1}, 1, MediaTime::positiveInfinity(), "beyond whole seconds"},
        SumCase{{minValue, 1}, {1, 1}, -1, MediaTime::negativeInfinity(), "below whole seconds"},
        SumCase{{minValue, 1}, {minValue, 1}, -1, {0, 1}, "extremes cancel"},
        SumCase{MediaTime::positiveInfinity(), {5, 1}, 1, MediaTime::positiveInfinity(), "inf + x"},
        SumCase{
            {5, 1}, MediaTime::positiveInfinity(), -1, MediaTime::negativeInfinity(), "x - inf"},
        SumCase{MediaTime::positiveInfinity(), MediaTime::negativeInfinity(), -1,
                MediaTime::positiveInfinity(), "inf - -inf"},
        SumCase{MediaTime::negativeInfinity(), MediaTime::negativeInfinity(), 1,
                MediaTime::negativeInfinity(), "-inf + -inf"},
        SumCase{MediaTime::positiveInfinity(), MediaTime::positiveInfinity(), -1,
                MediaTime::invalid(), "inf - inf"},
        SumCase{MediaTime::positiveInfinity(), MediaTime::negativeInfinity(), 1,
                MediaTime::invalid(), "inf + -inf"},
        SumCase{MediaTime::invalid(), {1, 1}, 1, MediaTime::invalid(), "invalid in"},
        SumCase{{1, 1}, MediaTime::invalid(), -1, MediaTime::invalid(), "invalid in, right side"}),
    [](const testing::TestParamInfo<SumCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so the free text
        // in why would not do.
        return "case" + std::to_string(info.index);
    });

struct ScaleCase {
    MediaTime time;
    int32_t timescale;
    MediaTime::Rounding rounding;
    int64_t expectedValue;
};

class MediaTimeConvertScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(MediaTimeConvertScaleTest, RoundsAsAsked) {
    const auto& c = GetParam();
    // Checks the timescale as well, so a result must not be reduced: 3/30 at 600 has to be 60/600.
    expectExactly(c.time.convertScale(c.timescale, c.rounding), c.expectedValue, c.timescale);
}

using R = MediaTime::Rounding;
// -2/3 at 1000 is -666.67, which becomes -666 toward zero or toward positive infinity and -667
// toward negative infinity. An exact half such as 1/2 at 1 goes away from zero, to 1, and -1/2 to
// -1. In the last case maxValue / maxScale is 4294967298 with remainder 1, a quotient too large
// for 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediaTimeConvertScaleTest,
    testing::Values(ScaleCase{{1, 3}, 1000, R::HalfAwayFromZero, 333},
                    ScaleCase{{2, 3}, 1000, R::HalfAwayFromZero, 667},
                    ScaleCase{{1, 2}, 1, R::HalfAwayFromZero, 1},
                    ScaleCase{{-1, 2}, 1, R::HalfAwayFromZero, -1},
                    ScaleCase{{-2, 3}, 1000, R::TowardZero, -666},
                    ScaleCase{{1, 3}, 1000, R::AwayFromZero, 334},
                    ScaleCase{{-1, 3}, 1000, R::AwayFromZero, -334},
                    ScaleCase{{-2, 3}, 1000, R::TowardPositiveInfinity, -666},
                    ScaleCase{{-2, 3}, 1000, R::TowardNegativeInfinity, -667},
                    ScaleCase{{1, 3}, 1000, R::TowardPositiveInfinity, 334},
                    ScaleCase{{3, 30}, 600, R::TowardZero, 60},
                    ScaleCase{{maxValue, maxScale}, 1, R::HalfAwayFromZero, 4294967298}));

TEST(MediaTimeTest, ConvertScaleEdges) {
    // At timescale 2 the value would have to double, which int64_t cannot hold. The conversion
    // goes to the infinity of the same sign instead of wrapping round.
    EXPECT_EQ(MediaTime(maxValue, 1).convertScale(2), plusInf);
    EXPECT_EQ(MediaTime(minValue, 1).convertScale(2), minusInf);
    EXPECT_FALSE(MediaTime(1, 1).convertScale(0).isValid());
    EXPECT_EQ(plusInf.convertScale(600), plusInf);
    EXPECT_FALSE(invalid.convertScale(600).isValid());
}

TEST(MediaTimeTest, FromSeconds) {
    expectExactly(MediaTime::fromSeconds(1.5, 600), 900, 600);
    // Without a rounding argument, halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3,
    // where rounding to even would give 2 and -2.
    expectExactly(MediaTime::fromSeconds(2.5, 1), 3, 1);
    expectExactly(MediaTime::fromSeconds(-2.5, 1), -3, 1);
    expectExactly(MediaTime::fromSeconds(2.7, 1, R::TowardZero), 2, 1);
    expectExactly(MediaTime::fromSeconds(-2.2, 1, R::TowardNegativeInfinity), -3, 1);
    EXPECT_FALSE(MediaTime::fromSeconds(std::nan(""), 600).isValid());
    EXPECT_FALSE(MediaTime::fromSeconds(1.0, 0).isValid());
    EXPECT_EQ(MediaTime::fromSeconds(INFINITY, 600), plusInf);
    EXPECT_EQ(MediaTime::fromSeconds(-INFINITY, 600), minusInf);
    // 1e30 * 1000 is finite but far beyond int64_t, and casting such a double would be undefined
    // behaviour, so the range has to be checked before the cast.
    EXPECT_EQ(MediaTime::fromSeconds(1e30, 1000), plusInf);
    EXPECT_EQ(MediaTime::fromSeconds(-1e30, 1000), minusInf);
}

TEST(MediaTimeRangeTest, EndAndContainment) {
    MediaTimeRange range(MediaTime(1, 2), MediaTime(3, 4));
    EXPECT_EQ(range.end(), MediaTime(5, 4));
    EXPECT_TRUE(range.isValid());
    // The start belongs to the range and the end does not: 500/1000 equals the start 1/2 and is
    // inside, 1250/1000 equals the end 5/4 and is outside.
    EXPECT_TRUE(range.containsTime(MediaTime(500, 1000)));
    EXPECT_TRUE(range.containsTime(MediaTime(1249, 1000)));
    EXPECT_FALSE(range.containsTime(MediaTime(1250, 1000)));
    EXPECT_FALSE(range.containsTime(MediaTime(499, 1000)));
    EXPECT_FALSE(range.containsTime(invalid));
    EXPECT_FALSE(MediaTimeRange().containsTime(MediaTime::zero()));
    EXPECT_FALSE(MediaTimeRange(MediaTime::zero(), MediaTime(-1, 1)).isValid());

    MediaTimeRange forever(MediaTime::zero(), plusInf);
    EXPECT_TRUE(forever.containsTime(MediaTime(maxValue, 1)));
    // An endless range holds even the largest numeric time, but infinity is its end and so stays
    // outside.
    EXPECT_FALSE(forever.containsTime(plusInf));
}

TEST(MediaTimeRangeTest, Intersection) {
    MediaTimeRange a(MediaTime(0, 1), MediaTime(3, 1));
    MediaTimeRange b(MediaTime(1500, 1000), MediaTime(600, 600));

    MediaTimeRange overlap = a.intersection(b);
    // a runs from 0 to 3 and b from 1.5 to 2.5, so the overlap is b itself, whichever side is
    // asked.
    EXPECT_EQ(overlap.start, MediaTime(3, 2));
    EXPECT_EQ(overlap.end(), MediaTime(5, 2));
    EXPECT_EQ(b.intersection(a), overlap);

    MediaTimeRange later(MediaTime(10, 1), MediaTime(1, 1));
    MediaTimeRange none = a.intersection(later);
    EXPECT_TRUE(none.isEmpty());
    // Ranges that do not meet give an empty range at the later of the two starts, here max(0, 10)
    // = 10.
    EXPECT_EQ(none.start, MediaTime(10, 1));

    MediaTimeRange touching(MediaTime(3, 1), MediaTime(1, 1));
    // a stops just short of 3 and the other range begins there, so they share no time.
    EXPECT_TRUE(a.intersection(touching).isEmpty());

    MediaTimeRange forever(MediaTime(2, 1), plusInf);
    // The earlier end wins, min(3, infinity) = 3, so the result is finite again.
    EXPECT_EQ(a.intersection(forever),
              MediaTimeRange::fromStartEnd(MediaTime(2, 1), MediaTime(3, 1)));
    EXPECT_FALSE(a.intersection(MediaTimeRange()).isValid());
}

} // namespace
} // namespace duet
