#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace duet {

// A 3 x 4 colour matrix in 16-bit fixed point over 8-bit levels, optionally after taking the
// minimum component and before per-channel curves. Sixteen pixels share each instruction
// where AVX2 is available (and the curves take AVX-512 byte permutes where those are), and
// elsewhere plain code does the same integer arithmetic, so every machine gives the same
// bits. Weights keep 12 fractional bits and sums 4, which puts
// every result within a quarter of a level of the exact one before rounding.
class FixedPointMatrix {
public:
    using Matrix = std::array<float, 12>; // rows r, g, b: [wr wg wb offset], on 0...1
    using Curves = std::array<std::array<uint8_t, 256>, 3>;

    // Nothing when a weight or a sum could leave 16 bits; the caller then stays with floats.
    static std::optional<FixedPointMatrix> make(const Matrix& matrix, bool minimumComponent,
                                                const Curves* curves = nullptr);

    // n straight (not premultiplied) RGBA pixels to the same; the input's alpha is ignored and
    // the output's is 255. src and dst may be the same.
    void apply(const uint8_t* src, uint8_t* dst, int n) const;

private:
    struct Coefficients {
        std::array<int16_t, 9> weights; // rows r, g, b; a level times 2^7 meets these
        std::array<int16_t, 3> offsets; // in sixteenths of a level, rounding included
    };
    // A curve in rows of 16 entries, two curves side by side in each row: one for each half
    // of a 256-bit register, as byte shuffles look up 16 entries within their own half.
    using CurveRows = std::array<std::array<uint8_t, 32>, 16>;
    struct CurveTables {
        Curves curves;
        CurveRows redGreen; // red in the low halves, green in the high
        CurveRows blue;     // blue in both
        bool redGreenApart; // red and green differ, so each needs its own half
        std::array<std::array<uint32_t, 256>, 3> placed; // each entry in its place in a word
    };

    FixedPointMatrix(const Coefficients& c, bool minimumComponent, bool identity)
        : coefficients_(c), minimum_(minimumComponent), identity_(identity) {}

    // Whether all three results are always equal, rows and curves alike.
    bool greyResults() const;

    void applyScalar(const uint8_t* src, uint8_t* dst, int n) const;

    Coefficients coefficients_;
    bool minimum_;
    bool identity_; // the matrix changes nothing: only the minimum (if any) is taken
    bool grey_ = false;
    std::optional<CurveTables> curves_;
};

} // namespace duet
