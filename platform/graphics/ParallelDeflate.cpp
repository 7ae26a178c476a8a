#include "platform/graphics/ParallelDeflate.h"

#include "platform/base/OrderedParallel.h"
#include "platform/graphics/PngRowFilter.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <zlib.h>

namespace duet {

namespace {

// Big enough that the restart at each band costs next to nothing in size (well under one per
// cent on a photograph), small enough that the bands in flight on every core weigh little.
constexpr size_t bandBytes = 128 << 10;

// How a picture's rows fall into bands.
struct BandLayout {
    int rows;
    size_t storedBytes; // a row as deflated: the filter byte, then the row
    int rowsPerBand;
    int count;

    BandLayout(int rows, size_t rowBytes, const DeflateOptions& options)
        : rows(rows), storedBytes(rowBytes + (options.filter != RowFilter::None ? 1 : 0)),
          rowsPerBand(int(std::max<size_t>(1, bandBytes / std::max<size_t>(1, storedBytes)))),
          count(std::max(1, (rows + rowsPerBand - 1) / rowsPerBand)) {}

    int firstRow(int band) const { return band * rowsPerBand; }
    int endRow(int band) const { return std::min(rows, (band + 1) * rowsPerBand); }
    size_t storedSize(int band) const {
        return storedBytes * size_t(endRow(band) - firstRow(band));
    }
};

// Deflates bands on one thread: the deflate state and the scratch rows are made once and
// serve every band the thread takes.
class BandDeflater {
public:
    BandDeflater(const BandLayout& layout, size_t rowBytes, const DeflateOptions& options,
                 const ParallelDeflate::RowSource& row, std::vector<unsigned long>& checksums)
        : layout_(layout), filtered_(options.filter != RowFilter::None), row_(row),
          checksums_(checksums), current_(rowBytes), above_(rowBytes), stored_(layout.storedBytes),
          filter_(options.filter, rowBytes, options.bytesPerPixel) {
        // Raw deflate: the zlib header and checksum are written once for all bands. Filtered
        // rows are small differences, which deflate smaller when short matches count for
        // less (the strategy changes nothing at the fast levels, 1 to 3).
        if (deflateInit2(&z_, options.level, Z_DEFLATED, -15, 8,
                         filtered_ ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflate could not start");
    }
    ~BandDeflater() { deflateEnd(&z_); }
    BandDeflater(const BandDeflater&) = delete;
    BandDeflater& operator=(const BandDeflater&) = delete;

    void deflateBand(int band, std::vector<uint8_t>& out) {
        if (deflateReset(&z_) != Z_OK) throw std::runtime_error("deflate could not restart");
        const int first = layout_.firstRow(band), end = layout_.endRow(band);
        std::fill(above_.begin(), above_.end(), uint8_t(0));
        if (filtered_ && first > 0) row_(first - 1, above_.data());
        // The buffer keeps its size from the band before; it grows only while it is short.
        out.resize(std::max<size_t>({out.capacity(), 4096, layout_.storedSize(band) / 4}));
        z_.next_out = out.data();
        z_.avail_out = uInt(out.size());
        unsigned long checksum = adler32(0, nullptr, 0);
        for (int y = first; y < end; ++y) {
            row_(y, current_.data());
            filter_.apply(current_.data(), above_.data(), stored_.data());
            std::swap(current_, above_);
            checksum = adler32(checksum, stored_.data(), uInt(stored_.size()));
            z_.next_in = stored_.data();
            z_.avail_in = uInt(stored_.size());
            push(out, Z_NO_FLUSH);
        }
        // The last band closes the stream; the others end on a byte boundary with more to come.
        push(out, band == layout_.count - 1 ? Z_FINISH : Z_SYNC_FLUSH);
        out.resize(out.size() - z_.avail_out);
        checksums_[size_t(band)] = checksum;
    }

private:
    void push(std::vector<uint8_t>& out, int flush) {
        while (true) {
            int result = ::deflate(&z_, flush);
            if (result == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
            // Room left means all input is taken and, when flushing, everything written out.
            if (flush == Z_FINISH ? result == Z_STREAM_END : z_.avail_out > 0) return;
            size_t used = out.size() - z_.avail_out;
            out.resize(out.size() * 3 / 2);
            z_.next_out = out.data() + used;
            z_.avail_out = uInt(out.size() - used);
        }
    }

    const BandLayout& layout_;
    bool filtered_;
    const ParallelDeflate::RowSource& row_;
    std::vector<unsigned long>& checksums_;
    std::vector<uint8_t> current_, above_, stored_;
    PngRowFilter filter_;
    z_stream z_{};
};

} // namespace

void ParallelDeflate::compress(int rows, size_t rowBytes, const RowSource& row,
                               const DeflateOptions& options, const Sink& sink) {
    const BandLayout layout(rows, rowBytes, options);
    // Each band's checksum, written by the thread that deflates it before the band is handed
    // on, and combined in order as the bands go out.
    std::vector<unsigned long> checksums(size_t(layout.count), 1);
    // Deflate with a 32 KB window; the second byte makes the header's check bits come right.
    const uint8_t header[] = {0x78, 0x9C};
    sink(header);
    unsigned long adler = 1;
    orderedParallel(
        layout.count,
        [&]() -> PieceProducer {
            auto deflater =
                std::make_shared<BandDeflater>(layout, rowBytes, options, row, checksums);
            return [deflater](int band, std::vector<uint8_t>& out) {
                deflater->deflateBand(band, out);
            };
        },
        [&](int band, std::span<const uint8_t> deflated) {
            sink(deflated);
            adler =
                adler32_combine(adler, checksums[size_t(band)], z_off_t(layout.storedSize(band)));
            return true;
        });
    const uint8_t trailer[] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8),
                               uint8_t(adler)};
    sink(trailer);
}

std::vector<uint8_t> ParallelDeflate::compress(int rows, size_t rowBytes, const RowSource& row,
                                               const DeflateOptions& options) {
    std::vector<uint8_t> out;
    out.reserve(bound(rows, rowBytes, options));
    compress(rows, rowBytes, row, options, [&](std::span<const uint8_t> piece) {
        out.insert(out.end(), piece.begin(), piece.end());
    });
    return out;
}

size_t ParallelDeflate::bound(int rows, size_t rowBytes, const DeflateOptions& options) {
    const BandLayout layout(rows, rowBytes, options);
    size_t total = 2 + 4; // zlib header and checksum
    // Each band as zlib bounds a raw stream of its size, and the few bytes of its flush.
    for (int band = 0; band < layout.count; ++band)
        total += size_t(compressBound(uLong(layout.storedSize(band)))) + 5;
    return total;
}

} // namespace duet
