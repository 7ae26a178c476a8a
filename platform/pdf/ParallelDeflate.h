#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace duet {

// Compresses rows of picture data into one zlib (Flate) stream, with bands of rows deflated
// on every core at once. Each band starts a fresh deflate and ends on a byte boundary, so the
// bands simply follow one another; the checksum is combined from theirs.
//
// With a predictor each row is stored as its difference from the row above, led by the PNG
// filter-type byte 2 ("Up"), which readers undo by /DecodeParms << /Predictor 12 ... >>:
// neighbouring rows of a photograph differ little, so this deflates smaller and faster.
class ParallelDeflate {
public:
    // Fills `out` (rowBytes long) with row y.
    using RowSource = std::function<void(int y, uint8_t* out)>;

    // Receives the stream in order, piece by piece.
    using Sink = std::function<void(std::span<const uint8_t>)>;

    static void compress(int rows, size_t rowBytes, const RowSource& row, int level,
                         bool predictRows, const Sink& sink);
    // The same, gathered into one block.
    static std::vector<uint8_t> compress(int rows, size_t rowBytes, const RowSource& row, int level,
                                         bool predictRows);

private:
    struct Band {
        std::vector<uint8_t> deflated;
        unsigned long adler = 1;
        size_t rawBytes = 0;
    };
    struct BandJob {
        int firstRow, endRow;
        size_t rowBytes;
        int level;
        bool predictRows, last;
    };
    static Band compressBand(const BandJob& job, const RowSource& row);
};

} // namespace duet
