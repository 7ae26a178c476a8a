#include "platform/imaging/BandedFilter.h"

#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ExifReader.h"
#include "platform/graphics/JpegRowReader.h"
#include "platform/graphics/JpegRowWriter.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>

namespace duet {

namespace {

// Each band decodes and filters its reach of rows above and below it over again: bands at
// least this many reaches tall keep that extra work to at most half as much again. The
// filter is rarely what the band waits for (the decoder and the encoder each have one core),
// and taller bands would hold more rows of a wide blur than vips does.
constexpr int kReachesPerBand = 4;

// Input rows [top, end) of the picture.
struct Window {
    int top = 0, end = 0;
    std::shared_ptr<const Bitmap> pixels;
};

// The bands of a picture's rows, and the rows of input each is made from.
class BandLayout {
public:
    BandLayout(int width, int height, int reach, int bandPixels)
        : height_(height), reach_(reach),
          rows_(std::min(height, std::max({1, bandPixels / width, kReachesPerBand * reach}))) {}

    int count() const { return (height_ + rows_ - 1) / rows_; }
    int first(int band) const { return band * rows_; }
    int rows(int band) const { return std::min(rows_, height_ - first(band)); }
    // The band and its reach on either side, cut at the picture's top and bottom.
    Window window(int band) const {
        return {std::max(0, first(band) - reach_),
                std::min(height_, first(band) + rows(band) + reach_), nullptr};
    }

private:
    int height_, reach_, rows_;
};

// The rows of `wanted`: those the previous window already holds copied from it, the rest
// decoded (the reader stands at the previous window's end).
Result<Window> decodeWindow(JpegRowReader& reader, const Window* previous, Window wanted) {
    auto pixels =
        std::make_shared<Bitmap>(Bitmap::uninitialized(reader.width(), wanted.end - wanted.top));
    int kept = previous ? previous->end - wanted.top : 0;
    if (kept > 0)
        std::memcpy(pixels->row(0), previous->pixels->row(wanted.top - previous->top),
                    pixels->stride() * size_t(kept));
    std::vector<uint8_t*> rows;
    for (int y = std::max(kept, 0); y < pixels->height(); ++y)
        rows.push_back(pixels->row(y));
    if (Status read = reader.read(rows.data(), int(rows.size())); !read) return read.error();
    wanted.pixels = std::move(pixels);
    return wanted;
}

// Output rows [first, first + count), rendered over the window that holds their reach.
Result<Bitmap> filterBand(const ImageFilter& filter, const Window& window, int first, int count) {
    auto output = filter.outputOver(window.pixels);
    if (!output)
        return JpegRowReader::decodedWhole("the filter gives no picture with these parameters");
    auto band = output->render(Rect(0, first - window.top, window.pixels->width(), count));
    if (!band) return JpegRowReader::decodedWhole("the filter cannot render a band");
    return std::move(*band);
}

Status encodeBand(JpegRowWriter& writer, const Bitmap& band) {
    std::vector<const uint8_t*> rows;
    for (int y = 0; y < band.height(); ++y)
        rows.push_back(band.row(y));
    return writer.write(rows.data(), band.height());
}

} // namespace

Result<std::vector<uint8_t>> BandedFilter::filterJpeg(std::span<const uint8_t> jpeg,
                                                      const ImageFilter& filter, double quality,
                                                      int bandPixels) {
    std::optional<int> reach = filter.rowReach();
    if (!reach) return JpegRowReader::decodedWhole("the filter needs the whole picture");
    if (ExifReader::orientationOfJpeg(jpeg) != ImageOrientation::Up)
        return JpegRowReader::decodedWhole("the picture is turned by its Exif data");
    auto reader = JpegRowReader::open(jpeg);
    if (!reader) return reader.error();
    JpegRowReader& in = **reader;
    auto writer = JpegRowWriter::start(in.width(), in.height(), quality);
    if (!writer) return writer.error();
    JpegRowWriter& out = **writer;

    BandLayout bands(in.width(), in.height(), *reach, bandPixels);
    auto firstWindow = decodeWindow(in, nullptr, bands.window(0));
    if (!firstWindow) return firstWindow.error();
    Window current = std::move(*firstWindow);
    // Declared after everything the threads use, so that an early return waits for them.
    std::future<Status> encoded;
    for (int band = 0; band < bands.count(); ++band) {
        std::future<Result<Window>> next;
        if (band + 1 < bands.count())
            next = std::async(std::launch::async, [&, band] {
                return decodeWindow(in, &current, bands.window(band + 1));
            });
        auto filtered = filterBand(filter, current, bands.first(band), bands.rows(band));
        if (encoded.valid())
            if (Status written = encoded.get(); !written) return written.error();
        if (!filtered) return filtered.error();
        encoded = std::async(std::launch::async,
                             [&out, rows = std::move(*filtered)] { return encodeBand(out, rows); });
        if (!next.valid()) continue;
        auto decoded = next.get();
        if (!decoded) return decoded.error();
        current = std::move(*decoded);
    }
    if (Status written = encoded.get(); !written) return written.error();
    if (in.damaged())
        return JpegRowReader::decodedWhole(
            "the JPEG is damaged, which the whole road tells the user");
    return out.finish();
}

} // namespace duet
