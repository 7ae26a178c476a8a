#include "platform/graphics/ParallelDeflate.h"

#include "platform/base/ParallelFor.h"
#include "platform/graphics/PngRowFilter.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace duet {

namespace {

// Big enough that the restart at each band costs next to nothing in size, small enough to
// give both cores several bands of a 12-megapixel picture.
constexpr size_t bandBytes = 1 << 20;

} // namespace

size_t ParallelDeflate::Stream::size() const {
    size_t total = 2 + 4; // zlib header and checksum
    for (const Band& band : bands_)
        total += band.deflated.size();
    return total;
}

void ParallelDeflate::Stream::emit(const Sink& sink) {
    // Deflate with a 32 KB window; the second byte makes the header's check bits come right.
    const uint8_t header[] = {0x78, 0x9C};
    sink(header);
    unsigned long adler = 1;
    for (Band& band : bands_) {
        sink(band.deflated);
        adler = adler32_combine(adler, band.adler, z_off_t(band.rawBytes));
        band.deflated = {}; // handed on: no need to hold two copies of the picture
    }
    const uint8_t trailer[] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8),
                               uint8_t(adler)};
    sink(trailer);
}

ParallelDeflate::Stream ParallelDeflate::deflate(int rows, size_t rowBytes, const RowSource& row,
                                                 const DeflateOptions& options) {
    int rowsPerBand = int(std::max<size_t>(1, bandBytes / std::max<size_t>(1, rowBytes)));
    int bandCount = std::max(1, (rows + rowsPerBand - 1) / rowsPerBand);
    Stream stream;
    stream.bands_.resize(size_t(bandCount));
    parallelFor(0, bandCount, 1, [&](int first, int end) {
        for (int b = first; b < end; ++b) {
            BandJob job{b * rowsPerBand, std::min(rows, (b + 1) * rowsPerBand), rowBytes, options,
                        b == bandCount - 1};
            stream.bands_[size_t(b)] = compressBand(job, row);
        }
    });
    return stream;
}

void ParallelDeflate::compress(int rows, size_t rowBytes, const RowSource& row,
                               const DeflateOptions& options, const Sink& sink) {
    deflate(rows, rowBytes, row, options).emit(sink);
}

std::vector<uint8_t> ParallelDeflate::compress(int rows, size_t rowBytes, const RowSource& row,
                                               const DeflateOptions& options) {
    Stream stream = deflate(rows, rowBytes, row, options);
    std::vector<uint8_t> out(stream.size());
    size_t at = 0;
    stream.emit([&](std::span<const uint8_t> piece) {
        std::copy(piece.begin(), piece.end(), out.begin() + std::ptrdiff_t(at));
        at += piece.size();
    });
    return out;
}

ParallelDeflate::Stream::Band ParallelDeflate::compressBand(const BandJob& job,
                                                            const RowSource& row) {
    Stream::Band band;
    z_stream z{};
    // Raw deflate: the zlib header and checksum are written once for all bands. Filtered rows
    // are small differences, which deflate smaller when short matches count for less (the
    // strategy changes nothing at the fast levels, 1 to 3).
    bool filtered = job.options.filter != RowFilter::None;
    if (deflateInit2(&z, job.options.level, Z_DEFLATED, -15, 8,
                     filtered ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate could not start");
    struct End {
        z_stream& z;
        ~End() { deflateEnd(&z); }
    } end{z};
    size_t storedBytes = job.rowBytes + (filtered ? 1 : 0);
    std::vector<uint8_t> current(job.rowBytes), above(job.rowBytes, 0), stored(storedBytes);
    PngRowFilter filter(job.options.filter, job.rowBytes, job.options.bytesPerPixel);
    if (filtered && job.firstRow > 0) row(job.firstRow - 1, above.data());
    // The output grows as it fills rather than starting at the worst case, which for every
    // band in flight at once would be as much again as the picture.
    band.deflated.resize(
        std::max<size_t>(4096, storedBytes * size_t(job.endRow - job.firstRow) / 4));
    z.next_out = band.deflated.data();
    z.avail_out = uInt(band.deflated.size());
    auto push = [&](int flush) {
        while (true) {
            int result = ::deflate(&z, flush);
            if (result == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
            // Room left means all input is taken and, when flushing, everything written out.
            if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_out > 0) return;
            size_t used = band.deflated.size() - z.avail_out;
            band.deflated.resize(band.deflated.size() * 3 / 2);
            z.next_out = band.deflated.data() + used;
            z.avail_out = uInt(band.deflated.size() - used);
        }
    };
    for (int y = job.firstRow; y < job.endRow; ++y) {
        row(y, current.data());
        filter.apply(current.data(), above.data(), stored.data());
        std::swap(current, above);
        band.adler = adler32(band.adler, stored.data(), uInt(storedBytes));
        band.rawBytes += storedBytes;
        z.next_in = stored.data();
        z.avail_in = uInt(storedBytes);
        push(Z_NO_FLUSH);
    }
    // The last band closes the stream; the others end on a byte boundary with more to come.
    push(job.last ? Z_FINISH : Z_SYNC_FLUSH);
    band.deflated.resize(band.deflated.size() - z.avail_out);
    band.deflated.shrink_to_fit();
    return band;
}

} // namespace duet
