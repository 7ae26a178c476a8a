#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace duet {

// How each row is stored before it is deflated. Filtered rows are led by the PNG
// filter-type byte, as both PNG's image data and PDF's /Predictor 12 expect.
enum class RowFilter {
    None,     // the rows as they are, no filter byte
    Up,       // each row less the row above (filter type 2): cheap, good on photographs
    Adaptive, // per row, whichever PNG filter leaves the smallest differences, as PNG
              // encoders choose: smaller files for a little more arithmetic
};

struct DeflateOptions {
    int level = 6;
    RowFilter filter = RowFilter::None;
    int bytesPerPixel = 1; // the distance Sub, Average and Paeth look back
};

// Compresses rows of picture data into one zlib (Flate) stream, with bands of rows deflated
// on every core at once. Each band starts a fresh deflate and ends on a byte boundary, so the
// bands simply follow one another; the checksum is combined from theirs. The bands are handed
// on in order as each is ready, and only a few per thread are held at any time, in buffers
// that later bands reuse: the compressed picture is never held beside its output.
//
// Neighbouring rows of a photograph differ little, so the filters make it deflate smaller
// and faster; readers undo them by the filter byte.
class ParallelDeflate {
public:
    // Fills `out` (rowBytes long) with row y.
    using RowSource = std::function<void(int y, uint8_t* out)>;

    // Receives the stream in order, piece by piece.
    using Sink = std::function<void(std::span<const uint8_t>)>;

    // A failure of any band (a row that throws, zlib refusing to start, memory running out)
    // is thrown here once the bands under way have finished. The sink may have had the header
    // and the pieces before it, but never the stream's end: a caller drops what it got.
    static void compress(int rows, size_t rowBytes, const RowSource& row,
                         const DeflateOptions& options, const Sink& sink);
    // The same, gathered into one block.
    static std::vector<uint8_t> compress(int rows, size_t rowBytes, const RowSource& row,
                                         const DeflateOptions& options);
    // The longest the stream can be: room a caller may reserve so that the stream is
    // appended without ever being moved (pages untouched by the stream cost nothing).
    static size_t bound(int rows, size_t rowBytes, const DeflateOptions& options);
};

} // namespace duet
