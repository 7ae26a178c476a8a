#include "platform/graphics/ParallelDeflate.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <zlib.h>

namespace duet {
namespace {

// Rows with some structure and some noise, different from row to row.
uint8_t sample(int y, size_t i) {
    return uint8_t((i * 3 + size_t(y) * 7) ^ ((i * 2654435761u + size_t(y)) >> 11));
}

ParallelDeflate::RowSource rowsOfSamples(size_t rowBytes) {
    return [rowBytes](int y, uint8_t* out) {
        for (size_t i = 0; i < rowBytes; ++i)
            out[i] = sample(y, i);
    };
}

std::vector<uint8_t> inflate(const std::vector<uint8_t>& deflated, size_t expectedSize) {
    std::vector<uint8_t> out(expectedSize + 16);
    uLongf length = uLongf(out.size());
    // uncompress checks the zlib header and the Adler-32 of the whole stream.
    int result = uncompress(out.data(), &length, deflated.data(), uLong(deflated.size()));
    EXPECT_EQ(result, Z_OK);
    out.resize(result == Z_OK ? length : 0);
    return out;
}

struct Shape {
    int rows;
    size_t rowBytes;
};

// One row, one band, several bands with a short last one (bands hold about 128 KB), and
// rows longer than a band.
const Shape shapes[] = {{1, 10}, {37, 300}, {900, 3000}, {2, 1500000}};

TEST(ParallelDeflate, RowsComeBackAsTheyWereAcrossBands) {
    for (const Shape& shape : shapes) {
        auto deflated = ParallelDeflate::compress(
            shape.rows, shape.rowBytes, rowsOfSamples(shape.rowBytes), {6, RowFilter::None});
        auto inflated = inflate(deflated, shape.rows * shape.rowBytes);
        ASSERT_EQ(inflated.size(), shape.rows * shape.rowBytes) << shape.rows << " rows";
        for (int y = 0; y < shape.rows; ++y)
            for (size_t i = 0; i < shape.rowBytes; i += 97)
                ASSERT_EQ(inflated[size_t(y) * shape.rowBytes + i], sample(y, i))
                    << "row " << y << " byte " << i;
    }
}

TEST(ParallelDeflate, PredictedRowsUndoToTheOriginal) {
    for (const Shape& shape : shapes) {
        auto deflated = ParallelDeflate::compress(
            shape.rows, shape.rowBytes, rowsOfSamples(shape.rowBytes), {1, RowFilter::Up});
        size_t stored = shape.rowBytes + 1;
        auto inflated = inflate(deflated, shape.rows * stored);
        ASSERT_EQ(inflated.size(), shape.rows * stored);
        // A reader adds the row above back, across band boundaries as well.
        std::vector<uint8_t> above(shape.rowBytes, 0);
        for (int y = 0; y < shape.rows; ++y) {
            const uint8_t* row = inflated.data() + size_t(y) * stored;
            ASSERT_EQ(row[0], 2) << "PNG filter type Up on row " << y;
            for (size_t i = 0; i < shape.rowBytes; ++i)
                above[i] = uint8_t(above[i] + row[i + 1]);
            for (size_t i = 0; i < shape.rowBytes; i += 97)
                ASSERT_EQ(above[i], sample(y, i)) << "row " << y << " byte " << i;
        }
    }
}

TEST(ParallelDeflate, SmoothPicturesShrinkMoreWithThePredictor) {
    size_t rowBytes = 3000;
    auto gradient = [&](int y, uint8_t* out) {
        for (size_t i = 0; i < rowBytes; ++i)
            out[i] = uint8_t(i / 3 + size_t(y) * 3 + (i % 3) * 40);
    };
    auto plain = ParallelDeflate::compress(400, rowBytes, gradient, {6, RowFilter::None});
    auto predicted = ParallelDeflate::compress(400, rowBytes, gradient, {6, RowFilter::Up});
    EXPECT_LT(predicted.size(), plain.size());
}

TEST(ParallelDeflate, NoRowsStillMakeAValidStream) {
    auto deflated = ParallelDeflate::compress(0, 100, rowsOfSamples(100), {6, RowFilter::Up});
    std::vector<uint8_t> out(16);
    uLongf length = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &length, deflated.data(), uLong(deflated.size())), Z_OK);
    EXPECT_EQ(length, 0u);
}

TEST(ParallelDeflate, AdaptiveRowsUndoToTheOriginalWithEveryFilterType) {
    // Noise, a horizontal ramp, the same ramp again and a diagonal ramp each favour
    // another filter.
    size_t rowBytes = 3 * 120;
    auto mixed = [&](int y, uint8_t* out) {
        for (size_t i = 0; i < rowBytes; ++i)
            out[i] = y % 4 == 0   ? sample(y, i)
                     : y % 4 == 3 ? uint8_t(i / 3 * 3 + size_t(y))
                                  : uint8_t(i / 3 * 2);
    };
    auto deflated = ParallelDeflate::compress(3000, rowBytes, mixed, {6, RowFilter::Adaptive, 3});
    size_t stored = rowBytes + 1;
    auto inflated = inflate(deflated, 3000 * stored);
    ASSERT_EQ(inflated.size(), 3000 * stored);
    std::vector<uint8_t> above(rowBytes, 0), row(rowBytes), expected(rowBytes);
    std::set<int> typesSeen;
    for (int y = 0; y < 3000; ++y) {
        const uint8_t* in = inflated.data() + size_t(y) * stored;
        typesSeen.insert(in[0]);
        for (size_t i = 0; i < rowBytes; ++i) {
            int a = i >= 3 ? row[i - 3] : 0, b = above[i], c = i >= 3 ? above[i - 3] : 0;
            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            int prediction[] = {0, a, b, (a + b) / 2, paeth};
            ASSERT_LE(in[0], 4);
            row[i] = uint8_t(in[i + 1] + prediction[in[0]]);
        }
        mixed(y, expected.data());
        ASSERT_EQ(row, expected) << "row " << y << " filter " << int(in[0]);
        above = row;
    }
    EXPECT_TRUE(typesSeen.count(1)) << "Sub";
    EXPECT_TRUE(typesSeen.count(2)) << "Up";
    EXPECT_GE(typesSeen.size(), 3u);
}

TEST(ParallelDeflate, ARowThatFailsMidwayThrowsAndNeverEndsTheStream) {
    auto failing = [](int y, uint8_t* out) {
        if (y == 2500) throw std::runtime_error("no row");
        std::fill(out, out + 1000, uint8_t(y));
    };
    std::vector<uint8_t> handedOn;
    EXPECT_THROW(ParallelDeflate::compress(4000, 1000, failing, {6, RowFilter::Up},
                                           [&](std::span<const uint8_t> piece) {
                                               handedOn.insert(handedOn.end(), piece.begin(),
                                                               piece.end());
                                           }),
                 std::runtime_error);
    // Whatever came before the failing band is not a whole stream.
    std::vector<uint8_t> out(4000 * 1001);
    uLongf length = uLongf(out.size());
    EXPECT_NE(uncompress(out.data(), &length, handedOn.data(), uLong(handedOn.size())), Z_OK);
}

TEST(ParallelDeflate, TheBoundHoldsForRowsThatDoNotCompress) {
    for (const Shape& shape : shapes) {
        const DeflateOptions options{9, RowFilter::Adaptive, 3};
        auto deflated = ParallelDeflate::compress(shape.rows, shape.rowBytes,
                                                  rowsOfSamples(shape.rowBytes), options);
        EXPECT_LE(deflated.size(), ParallelDeflate::bound(shape.rows, shape.rowBytes, options))
            << shape.rows << " rows";
    }
}

} // namespace
} // namespace duet
