#include "platform/graphics/BandedComposite.h"

#include "platform/base/ParallelFor.h"
#include "platform/graphics/BlendKernels.h"
#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ExifReader.h"
#include "platform/graphics/JpegRowReader.h"
#include "platform/graphics/JpegRowWriter.h"

#include <algorithm>
#include <future>
#include <memory>

namespace duet {

namespace {

constexpr int kBandRows = 64;

// Rows for one band of a picture, and the pointers libjpeg takes.
struct Band {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t*> rows;

    Band(int width, int height) : pixels(size_t(width) * 4 * size_t(height)), rows(size_t(height)) {
        for (int y = 0; y < height; ++y)
            rows[size_t(y)] = pixels.data() + size_t(width) * 4 * size_t(y);
    }
};

bool upright(std::span<const uint8_t> jpeg) {
    return ExifReader::orientationOfJpeg(jpeg) == ImageOrientation::Up;
}

// Decodes band k of both pictures at once, each on a thread of its own.
Status readBand(JpegRowReader& base, JpegRowReader& top, Band& baseRows, Band& topRows, int count) {
    auto topRead =
        std::async(std::launch::async, [&] { return top.read(topRows.rows.data(), count); });
    Status baseRead = base.read(baseRows.rows.data(), count);
    Status topStatus = topRead.get();
    return baseRead ? topStatus : baseRead;
}

} // namespace

Result<std::vector<uint8_t>> BandedComposite::compositeJpegs(std::span<const uint8_t> base,
                                                             std::span<const uint8_t> top,
                                                             BlendMode mode, double alpha,
                                                             double quality) {
    if (!upright(base) || !upright(top))
        return JpegRowReader::decodedWhole("a picture is turned by its Exif data");
    auto baseReader = JpegRowReader::open(base);
    if (!baseReader) return baseReader.error();
    auto topReader = JpegRowReader::open(top);
    if (!topReader) return topReader.error();
    JpegRowReader& b = **baseReader;
    JpegRowReader& t = **topReader;
    if (b.width() != t.width() || b.height() != t.height())
        return JpegRowReader::decodedWhole("the pictures differ in size");
    int width = b.width(), height = b.height();
    auto writer = JpegRowWriter::start(width, height, quality);
    if (!writer) return writer.error();

    int rows = std::min(kBandRows, height);
    Band bases[2] = {{width, rows}, {width, rows}}, tops[2] = {{width, rows}, {width, rows}};
    auto decode = [&](int band) {
        int count = std::min(rows, height - band * rows);
        return std::async(std::launch::async, [&, band, count] {
            return readBand(b, t, bases[band % 2], tops[band % 2], count);
        });
    };
    float opacity = float(std::clamp(alpha, 0.0, 1.0));
    int bands = (height + rows - 1) / rows;
    auto next = decode(0);
    for (int band = 0; band < bands; ++band) {
        if (Status read = next.get(); !read) return read.error();
        if (band + 1 < bands) next = decode(band + 1);
        int count = std::min(rows, height - band * rows);
        Band& under = bases[band % 2];
        const Band& over = tops[band % 2];
        parallelFor(0, count, 8, [&](int first, int end) {
            for (int y = first; y < end; ++y)
                blendRow(mode, over.rows[size_t(y)], under.rows[size_t(y)], width, opacity,
                         nullptr);
        });
        if (Status written = (*writer)->write(under.rows.data(), count); !written) {
            if (band + 1 < bands) next.wait();
            return written.error();
        }
    }
    // Damaged data still decodes, as the whole-picture road decodes it, but only that road
    // tells the user the picture is damaged.
    if (b.damaged() || t.damaged())
        return JpegRowReader::decodedWhole(
            "a JPEG is damaged, which the whole-picture road tells the user");
    return (*writer)->finish();
}

} // namespace duet
