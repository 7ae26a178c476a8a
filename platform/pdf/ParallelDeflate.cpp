#include "platform/pdf/ParallelDeflate.h"

#include "platform/base/ParallelFor.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace duet {

namespace {

// Big enough that the restart at each band costs next to nothing in size, small enough to
// give both cores several bands of a 12-megapixel picture.
constexpr size_t bandBytes = 1 << 20;
constexpr uint8_t pngFilterUp = 2;

// Row y less the row above, led by the filter byte; the first row is taken as it is
// (the row above the picture counts as zeros).
void predict(const uint8_t* row, const uint8_t* above, uint8_t* out, size_t rowBytes) {
    out[0] = pngFilterUp;
    for (size_t i = 0; i < rowBytes; ++i)
        out[i + 1] = uint8_t(row[i] - above[i]);
}

} // namespace

void ParallelDeflate::compress(int rows, size_t rowBytes, const RowSource& row, int level,
                               bool predictRows, const Sink& sink) {
    int rowsPerBand = int(std::max<size_t>(1, bandBytes / std::max<size_t>(1, rowBytes)));
    int bandCount = std::max(1, (rows + rowsPerBand - 1) / rowsPerBand);
    std::vector<Band> bands(static_cast<size_t>(bandCount));
    parallelFor(0, bandCount, 1, [&](int first, int end) {
        for (int b = first; b < end; ++b) {
            BandJob job{b * rowsPerBand, std::min(rows, (b + 1) * rowsPerBand),
                        rowBytes,        level,
                        predictRows,     b == bandCount - 1};
            bands[size_t(b)] = compressBand(job, row);
        }
    });

    // Deflate with a 32 KB window; the second byte makes the header's check bits come right.
    const uint8_t header[] = {0x78, 0x9C};
    sink(header);
    unsigned long adler = 1;
    for (Band& band : bands) {
        sink(band.deflated);
        adler = adler32_combine(adler, band.adler, z_off_t(band.rawBytes));
        band.deflated = {}; // handed on: no need to hold two copies of the picture
    }
    const uint8_t trailer[] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8),
                               uint8_t(adler)};
    sink(trailer);
}

std::vector<uint8_t> ParallelDeflate::compress(int rows, size_t rowBytes, const RowSource& row,
                                               int level, bool predictRows) {
    std::vector<uint8_t> out;
    compress(rows, rowBytes, row, level, predictRows, [&](std::span<const uint8_t> piece) {
        out.insert(out.end(), piece.begin(), piece.end());
    });
    return out;
}

ParallelDeflate::Band ParallelDeflate::compressBand(const BandJob& job, const RowSource& row) {
    Band band;
    z_stream z{};
    // Raw deflate: the zlib header and checksum are written once for all bands.
    if (deflateInit2(&z, job.level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate could not start");
    size_t storedBytes = job.rowBytes + (job.predictRows ? 1 : 0);
    std::vector<uint8_t> current(job.rowBytes), above(job.rowBytes, 0), stored(storedBytes);
    if (job.predictRows && job.firstRow > 0) row(job.firstRow - 1, above.data());
    band.deflated.resize(deflateBound(&z, uLong(storedBytes) * uLong(job.endRow - job.firstRow)) +
                         16);
    z.next_out = band.deflated.data();
    z.avail_out = uInt(band.deflated.size());
    for (int y = job.firstRow; y < job.endRow; ++y) {
        if (job.predictRows) {
            row(y, current.data());
            predict(current.data(), above.data(), stored.data(), job.rowBytes);
            std::swap(current, above);
        } else {
            row(y, stored.data());
        }
        band.adler = adler32(band.adler, stored.data(), uInt(storedBytes));
        band.rawBytes += storedBytes;
        z.next_in = stored.data();
        z.avail_in = uInt(storedBytes);
        deflate(&z, Z_NO_FLUSH);
    }
    // The last band closes the stream; the others end on a byte boundary with more to come.
    deflate(&z, job.last ? Z_FINISH : Z_SYNC_FLUSH);
    band.deflated.resize(band.deflated.size() - z.avail_out);
    deflateEnd(&z);
    return band;
}

} // namespace duet
