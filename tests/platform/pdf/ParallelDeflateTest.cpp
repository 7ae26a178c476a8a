/*
 * Compresses generated rows and unpacks them with zlib itself, to show that the bands written side
 * by side join into one valid stream. Row content is a formula of row and byte index, so the
 * source callback and the later comparison compute the same values and no copy of the input is
 * kept. The same shapes run with and without the predictor; in the second case the test undoes the
 * prediction as a PNG reader would before comparing.
 */
#include "platform/pdf/ParallelDeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace duet {
namespace {

// Rows with some structure and some noise, different from row to row.
uint8_t sample(int y, size_t i) {
    // The cast keeps the low byte. For row 0, byte 1 the left side is 3 and the shifted product
    // ends in 239, and 3 ^ 239 gives 236.
    return uint8_t((i * 3 + size_t(y) * 7) ^ ((i * 2654435761u + size_t(y)) >> 11));
}

// The callback holds only its own copy of the row length and changes nothing shared, so rows may
// be asked for in any order and from several threads.
ParallelDeflate::RowSource rowsOfSamples(size_t rowBytes) {
    return [rowBytes](int y, uint8_t* out) {
        for (size_t i = 0; i < rowBytes; ++i)
            out[i] = sample(y, i);
    };
}

std::vector<uint8_t> inflate(const std::vector<uint8_t>& deflated, size_t expectedSize) {
    std::vector<uint8_t> out(expectedSize + 16);
    // On entry the room available, on return the bytes written. The 16 spare bytes let a slightly
    // overlong result show up as a wrong size.
    uLongf length = uLongf(out.size());
    // uncompress checks the zlib header and the Adler-32 of the whole stream.
    int result = uncompress(out.data(), &length, deflated.data(), uLong(deflated.size()));
    EXPECT_EQ(result, Z_OK);
    // A failed stream gives an empty vector, so the callers' size check stops them before they
    // index into it.
    out.resize(result == Z_OK ? length : 0);
    return out;
}

struct Shape {
    int rows;
    size_t rowBytes;
};

// One row, one band, and several bands with a short last one (bands hold about 1 MB).
const Shape shapes[] = {{1, 10}, {37, 300}, {900, 3000}, {2, 1500000}};

TEST(ParallelDeflate, RowsComeBackAsTheyWereAcrossBands) {
    for (const Shape& shape : shapes) {
        auto deflated = ParallelDeflate::compress(shape.rows, shape.rowBytes,
                                                  rowsOfSamples(shape.rowBytes), 6, false);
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
        auto deflated = ParallelDeflate::compress(shape.rows, shape.rowBytes,
                                                  rowsOfSamples(shape.rowBytes), 1, true);
        // With the predictor each row is stored with its filter type byte in front.
        size_t stored = shape.rowBytes + 1;
        auto inflated = inflate(deflated, shape.rows * stored);
        ASSERT_EQ(inflated.size(), shape.rows * stored);
        // A reader adds the row above back, across band boundaries as well.
        std::vector<uint8_t> above(shape.rowBytes, 0);
        // The row above the first counts as zeros. After each pass the buffer holds the restored
        // row, which the next one is added to, so all bytes must be undone even though only some
        // are compared.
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
    // Each row is the one above plus 3, modulo 256, so after the first row the predictor leaves
    // nothing but threes, which deflate packs very tightly.
    auto gradient = [&](int y, uint8_t* out) {
        for (size_t i = 0; i < rowBytes; ++i)
            out[i] = uint8_t(i / 3 + size_t(y) * 3 + (i % 3) * 40);
    };
    auto plain = ParallelDeflate::compress(400, rowBytes, gradient, 6, false);
    auto predicted = ParallelDeflate::compress(400, rowBytes, gradient, 6, true);
    EXPECT_LT(predicted.size(), plain.size());
}

TEST(ParallelDeflate, NoRowsStillMakeAValidStream) {
    auto deflated = ParallelDeflate::compress(0, 100, rowsOfSamples(100), 6, true);
    std::vector<uint8_t> out(16);
    uLongf length = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &length, deflated.data(), uLong(deflated.size())), Z_OK);
    EXPECT_EQ(length, 0u);
}

} // namespace
} // namespace duet
