/*
 * Computes with media times as fractions, using 128-bit integers so that cross products of values
 * and timescales cannot overflow. Addition and subtraction both go through combine, which settles
 * invalid and infinite operands first and then builds one fraction over the product of the
 * timescales. Numeric sums and conversions meet in atTimescale, which rounds through divideRounded
 * and turns a value too big for 64 bits into an infinity. combine relies on that infinity as its
 * signal to retry at a coarser timescale.
 */
#include "platform/base/MediaTime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace duet {

namespace {

// Products of a 64-bit value and a 32-bit timescale, and sums of two such, need up to 95
// bits; one more 32-bit factor still stays below 127.
__extension__ typedef __int128 Wide;

// Held as Wide so that arithmetic on the limits, such as int64Max * denominator in combine, is
// done in 128 bits.
constexpr Wide int64Max = std::numeric_limits<int64_t>::max();
constexpr Wide int64Min = std::numeric_limits<int64_t>::min();

bool fitsInt64(Wide v) {
    return v >= int64Min && v <= int64Max;
}

int signOf(Wide v) {
    return (v > 0) - (v < 0);
}

// numerator / denominator (denominator > 0) rounded to a whole number.
Wide divideRounded(Wide numerator, Wide denominator, MediaTime::Rounding rounding) {
    Wide quotient = numerator / denominator; // truncates toward zero
    Wide remainder = numerator % denominator;
    if (remainder == 0) return quotient;
    // The step away from zero, +1 or -1. For -7 / 2 the quotient is -3 and the remainder -1, so
    // TowardZero and TowardPositiveInfinity give -3, while AwayFromZero and TowardNegativeInfinity
    // give -4.
    int away = signOf(numerator);
    switch (rounding) {
    case MediaTime::Rounding::TowardZero:
        return quotient;
    case MediaTime::Rounding::AwayFromZero:
        return quotient + away;
    case MediaTime::Rounding::TowardPositiveInfinity:
        return away > 0 ? quotient + 1 : quotient;
    case MediaTime::Rounding::TowardNegativeInfinity:
        return away < 0 ? quotient - 1 : quotient;
    case MediaTime::Rounding::HalfAwayFromZero:
        break;
    }
    // Doubling the remainder finds the half without fractions: for -7 / 2, 2 >= 2 is a tie and
    // goes away from zero to -4.
    Wide twiceRemainder = remainder < 0 ? -2 * remainder : 2 * remainder;
    return twiceRemainder >= denominator ? quotient + away : quotient;
}

double roundDouble(double v, MediaTime::Rounding rounding) {
    switch (rounding) {
    case MediaTime::Rounding::TowardZero:
        return std::trunc(v);
    case MediaTime::Rounding::AwayFromZero:
        return v < 0 ? std::floor(v) : std::ceil(v);
    case MediaTime::Rounding::TowardPositiveInfinity:
        return std::ceil(v);
    case MediaTime::Rounding::TowardNegativeInfinity:
        return std::floor(v);
    case MediaTime::Rounding::HalfAwayFromZero:
        break;
    }
    return std::round(v);
}

MediaTime infinityOfSign(int sign) {
    return sign < 0 ? MediaTime::negativeInfinity() : MediaTime::positiveInfinity();
}

// The exact time numerator / denominator seconds at `timescale`, or the infinity of its
// sign when the value does not fit.
MediaTime atTimescale(Wide numerator, Wide denominator, int32_t timescale,
                      MediaTime::Rounding rounding) {
    Wide value = divideRounded(numerator * timescale, denominator, rounding);
    // The denominator and the timescale are positive, so the numerator alone decides the sign.
    if (!fitsInt64(value)) return infinityOfSign(signOf(numerator));
    return MediaTime(int64_t(value), timescale);
}

} // namespace

MediaTime::MediaTime(int64_t value, int32_t timescale) {
    // Returning early leaves the member defaults in place: value 0, timescale 0 and Kind::Invalid.
    if (timescale <= 0) return;
    value_ = value;
    timescale_ = timescale;
    kind_ = Kind::Numeric;
}

MediaTime MediaTime::fromSeconds(double seconds, int32_t timescale, Rounding rounding) {
    if (std::isnan(seconds) || timescale <= 0) return invalid();
    if (std::isinf(seconds)) return infinityOfSign(seconds < 0 ? -1 : 1);
    double value = roundDouble(seconds * timescale, rounding);
    // 2^63 is exact as a double; anything at or beyond it (or below -2^63) cannot be held.
    constexpr double limit = 9223372036854775808.0;
    // Must come before the cast, which is undefined for a double outside the int64_t range. The
    // test is lopsided because -2^63 itself fits and 2^63 does not; a product that overflowed to
    // infinity is caught here too.
    if (value >= limit || value < -limit) return infinityOfSign(seconds < 0 ? -1 : 1);
    return MediaTime(int64_t(value), timescale);
}

double MediaTime::seconds() const {
    switch (kind_) {
    case Kind::Numeric:
        return double(value_) / timescale_;
    case Kind::PositiveInfinity:
        return std::numeric_limits<double>::infinity();
    case Kind::NegativeInfinity:
        return -std::numeric_limits<double>::infinity();
    case Kind::Invalid:
        break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

MediaTime MediaTime::convertScale(int32_t timescale, Rounding rounding) const {
    if (timescale <= 0) return invalid();
    if (!isNumeric()) return *this;
    // For example, 1001/30000 at timescale 600 is 1001 * 600 / 30000 = 20.02, which rounds to
    // 20/600.
    return atTimescale(value_, timescale_, timescale, rounding);
}

MediaTime MediaTime::operator+(const MediaTime& other) const {
    return combine(other, 1);
}

MediaTime MediaTime::operator-(const MediaTime& other) const {
    return combine(other, -1);
}

MediaTime MediaTime::combine(const MediaTime& other, int sign) const {
    if (!isValid() || !other.isValid()) return invalid();
    // Treat each operand as -1, 0 or +1 "infinities" to apply the usual rules.
    int infinityA = isPositiveInfinity() - isNegativeInfinity();
    // The sign turns a subtracted infinity around, so infinity minus infinity meets as +1 and -1
    // and is invalid, while infinity minus negative infinity stays positive infinity.
    int infinityB = (other.isPositiveInfinity() - other.isNegativeInfinity()) * sign;
    if (infinityA != 0 && infinityB != 0) return infinityA == infinityB ? *this : invalid();
    if (infinityA != 0) return *this;
    if (infinityB != 0) return infinityOfSign(infinityB);

    // Cross-multiplied over the product of the timescales: 1/2 + 1/3 gives 5 over 6, and at the
    // common timescale 6 the value is 5.
    Wide numerator = Wide(value_) * other.timescale_ + sign * Wide(other.value_) * timescale_;
    Wide denominator = Wide(timescale_) * other.timescale_;
    constexpr auto exact = Rounding::HalfAwayFromZero; // no remainder at the common multiple
    int64_t common = std::lcm(int64_t(timescale_), int64_t(other.timescale_));
    if (common <= std::numeric_limits<int32_t>::max()) {
        MediaTime sum = atTimescale(numerator, denominator, int32_t(common), exact);
        // An infinity here means only that the value is too large at this timescale, so the
        // coarser ones below still get their turn.
        if (sum.isNumeric()) return sum;
    }
    int32_t larger = std::max(timescale_, other.timescale_);
    MediaTime sum = atTimescale(numerator, denominator, larger, exact);
    if (sum.isNumeric()) return sum;
    // The finest timescale whose value still fits: floor(int64Max * denominator / |numerator|).
    Wide magnitude = numerator < 0 ? -numerator : numerator;
    // A zero sum has already returned above, so magnitude is not zero. With int64Max/2 +
    // int64Max/2 the value overflows at timescale 2, finest comes out as 1, and the result is
    // int64Max/1.
    Wide finest = int64Max * denominator / magnitude;
    if (finest < 1) return infinityOfSign(signOf(numerator));
    return atTimescale(numerator, denominator, int32_t(std::min<Wide>(finest, larger - 1)), exact);
}

std::strong_ordering MediaTime::operator<=>(const MediaTime& other) const {
    // Relies on the declaration order of Kind: NegativeInfinity, Numeric, PositiveInfinity,
    // Invalid. Reordering the enum would change how times sort.
    if (kind_ != other.kind_) return kind_ <=> other.kind_;
    if (!isNumeric()) return std::strong_ordering::equal;
    // Cross-multiplying keeps the order because both timescales are positive in numeric times.
    Wide left = Wide(value_) * other.timescale_;
    Wide right = Wide(other.value_) * timescale_;
    return left < right   ? std::strong_ordering::less
           : left > right ? std::strong_ordering::greater
                          : std::strong_ordering::equal;
}

std::string MediaTime::toString() const {
    switch (kind_) {
    case Kind::Numeric:
        return std::to_string(value_) + "/" + std::to_string(timescale_);
    case Kind::PositiveInfinity:
        return "+infinity";
    case Kind::NegativeInfinity:
        return "-infinity";
    case Kind::Invalid:
        break;
    }
    return "invalid";
}

} // namespace duet
