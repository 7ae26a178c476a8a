#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace duet {

// A point or length on a media timeline as an exact fraction value / timescale, with the
// non-numeric states the phone's media time has: invalid (the default), positive infinity
// and negative infinity. Arithmetic and comparison are exact; only convertScale and
// fromSeconds round, and addition does when the exact sum has no representation (below).
class MediaTime {
public:
    enum class Rounding {
        HalfAwayFromZero,
        TowardZero,
        AwayFromZero,
        TowardPositiveInfinity,
        TowardNegativeInfinity
    };

    constexpr MediaTime() = default;
    // A timescale that is not positive gives an invalid time.
    MediaTime(int64_t value, int32_t timescale);

    static MediaTime zero() { return MediaTime(0, 1); }
    static MediaTime invalid() { return MediaTime(); }
    static MediaTime positiveInfinity() { return MediaTime(Kind::PositiveInfinity); }
    static MediaTime negativeInfinity() { return MediaTime(Kind::NegativeInfinity); }
    // NaN gives invalid, infinite seconds the matching infinity, and seconds too large for
    // the timescale saturate to the infinity of their sign.
    static MediaTime fromSeconds(double seconds, int32_t timescale,
                                 Rounding rounding = Rounding::HalfAwayFromZero);

    // Zero for the non-numeric states.
    int64_t value() const { return value_; }
    int32_t timescale() const { return timescale_; }

    bool isValid() const { return kind_ != Kind::Invalid; }
    bool isNumeric() const { return kind_ == Kind::Numeric; }
    bool isPositiveInfinity() const { return kind_ == Kind::PositiveInfinity; }
    bool isNegativeInfinity() const { return kind_ == Kind::NegativeInfinity; }

    // NaN when invalid, +-infinity for the infinities.
    double seconds() const;

    // The same time at another timescale. Non-numeric times come back unchanged, a timescale
    // that is not positive gives invalid, and a value that no longer fits in 64 bits
    // saturates to the infinity of its sign.
    MediaTime convertScale(int32_t timescale, Rounding rounding = Rounding::HalfAwayFromZero) const;

    // The sum is exact at the least common multiple of the two timescales when that fits in
    // 32 bits and the value in 64. Otherwise it is rounded (half away from zero) to the larger
    // of the two timescales, and if the value still does not fit, to the largest timescale
    // that holds it; only when not even whole seconds fit does it saturate to an infinity.
    // Invalid in, or infinities of opposite signs, give invalid.
    MediaTime operator+(const MediaTime& other) const;
    MediaTime operator-(const MediaTime& other) const;

    // Exact: 1/2 == 500/1000. Negative infinity sorts below every number and positive
    // infinity above; invalid times equal each other and sort above everything else.
    std::strong_ordering operator<=>(const MediaTime& other) const;
    bool operator==(const MediaTime& other) const { return (*this <=> other) == 0; }

    // "1001/30000", "+infinity", "-infinity" or "invalid".
    std::string toString() const;

private:
    enum class Kind : uint8_t { NegativeInfinity, Numeric, PositiveInfinity, Invalid };

    constexpr explicit MediaTime(Kind kind) : kind_(kind) {}
    MediaTime combine(const MediaTime& other, int sign) const;

    int64_t value_ = 0;
    int32_t timescale_ = 0;
    Kind kind_ = Kind::Invalid;
};

} // namespace duet
