#include "platform/media/YuvFrame.h"

#include "platform/base/Geometry.h"
#include "platform/base/ParallelFor.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/media/FFmpegSupport.h"
#include "platform/media/MediaError.h"

#include <atomic>
#include <cstring>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

namespace duet {
namespace {

struct SwsFreer {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};

// One conversion between a packed RGB layout and planar 4:2:0 of the same size.
Status convert(Size from, AVPixelFormat fromFormat, const uint8_t* const src[],
               const int srcStride[], Size to, AVPixelFormat toFormat, uint8_t* const dst[],
               const int dstStride[]) {
    ffmpeg::routeLogs();
    std::unique_ptr<SwsContext, SwsFreer> sws(
        sws_getContext(int(from.width), int(from.height), fromFormat, int(to.width), int(to.height),
                       toFormat, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    if (!sws) return mediaError(kMediaInvalidArgument, "cannot convert the picture's pixels");
    sws_scale(sws.get(), src, srcStride, 0, int(from.height), dst, dstStride);
    return success();
}

// The planes of a picture in one of the two layouts converted here, packed RGBA or planar
// 4:2:0, and where row y of the picture starts in each.
struct Planes {
    AVPixelFormat format;
    uint8_t* data[4] = {};
    int stride[4] = {};

    int count() const { return format == AV_PIX_FMT_RGBA ? 1 : 3; }
    // Luma row y lies in chroma row y / 2: bands start on even rows.
    int rowOf(int plane, int y) const { return plane == 0 ? y : y / 2; }
    int rowBytes(int plane, int width) const {
        return format == AV_PIX_FMT_RGBA ? 4 * width : plane == 0 ? width : (width + 1) / 2;
    }
    Planes from(int y) const {
        Planes shifted = *this;
        for (int p = 0; p < count(); ++p)
            shifted.data[p] = data[p] + size_t(stride[p]) * size_t(rowOf(p, y));
        return shifted;
    }
};

// Conversion works in bands of rows, each on its own core. A band is converted with a few
// rows more on either side, as many as the conversion's filters reach across, and only its
// own rows are kept: the result is the whole frame's conversion, but no core waits for one
// thread to do it all.
constexpr int kBandRows = 96, kBandMargin = 16; // both even

// A band's conversion, kept per thread for its size and formats.
SwsContext* bandConverter(int width, int height, AVPixelFormat from, AVPixelFormat to) {
    thread_local std::unique_ptr<SwsContext, SwsFreer> sws;
    sws.reset(sws_getCachedContext(sws.release(), width, height, from, width, height, to,
                                   SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    return sws.get();
}

// A band with its margins, converted into a scratch picture of the thread's own.
struct BandScratch {
    std::vector<uint8_t> bytes;
    Planes planes;

    void prepare(AVPixelFormat format, int width, int height) {
        planes = {format};
        int chromaHeight = (height + 1) / 2;
        size_t offset = 0;
        for (int p = 0; p < planes.count(); ++p) {
            planes.stride[p] = (planes.rowBytes(p, width) + 63) & ~63;
            offset += size_t(planes.stride[p]) * size_t(p == 0 ? height : chromaHeight);
        }
        if (bytes.size() < offset) bytes.resize(offset);
        offset = 0;
        for (int p = 0; p < planes.count(); ++p) {
            planes.data[p] = bytes.data() + offset;
            offset += size_t(planes.stride[p]) * size_t(p == 0 ? height : chromaHeight);
        }
    }
};

Status convertInBands(int width, int height, const Planes& source, const Planes& target) {
    ffmpeg::routeLogs();
    std::atomic<bool> failed = false;
    // With an odd height the chroma rows do not sit at exactly half the luma rows, so the
    // conversion's filters depend on the height as a whole: such a frame is one band.
    const int bandRows = height % 2 ? height : kBandRows;
    int bands = (height + bandRows - 1) / bandRows;
    parallelFor(0, bands, 1, [&](int first, int end) {
        thread_local BandScratch scratch;
        for (int band = first; band < end; ++band) {
            int top = band * bandRows, bottom = std::min(height, top + bandRows);
            int from = std::max(0, top - kBandMargin), to = std::min(height, bottom + kBandMargin);
            SwsContext* sws = bandConverter(width, to - from, source.format, target.format);
            if (!sws) {
                failed = true;
                return;
            }
            scratch.prepare(target.format, width, to - from);
            Planes in = source.from(from);
            sws_scale(sws, in.data, in.stride, 0, to - from, scratch.planes.data,
                      scratch.planes.stride);
            Planes kept = scratch.planes.from(top - from), out = target.from(top);
            for (int p = 0; p < target.count(); ++p) {
                int rows = target.rowOf(p, bottom - 1) - target.rowOf(p, top) + 1;
                for (int r = 0; r < rows; ++r)
                    std::memcpy(out.data[p] + size_t(out.stride[p]) * r,
                                kept.data[p] + size_t(kept.stride[p]) * r,
                                size_t(target.rowBytes(p, width)));
            }
        }
    });
    if (failed) return mediaError(kMediaInvalidArgument, "cannot convert the picture's pixels");
    return success();
}

// Planes hold writable pointers, as a conversion's target needs; a source's are only read.
Planes planesOf(const YuvFrame& frame) {
    Planes planes{AV_PIX_FMT_YUV420P};
    for (int p = 0; p < 3; ++p)
        planes.data[p] = const_cast<uint8_t*>(frame.row(p, 0)), planes.stride[p] = frame.stride(p);
    return planes;
}

Planes planesOf(const Bitmap& bitmap) {
    Planes planes{AV_PIX_FMT_RGBA};
    planes.data[0] = const_cast<uint8_t*>(bitmap.data());
    planes.stride[0] = int(bitmap.stride());
    return planes;
}

} // namespace

YuvFrame::YuvFrame(int width, int height, std::array<uint8_t*, 3> planes,
                   std::array<int, 3> strides, std::shared_ptr<void> owner)
    : width_(width), height_(height), planes_(planes), strides_(strides), owner_(std::move(owner)) {
}

YuvFrame YuvFrame::black(int width, int height) {
    // The frame keeps its own size, odd or not: a frame handed out as a picture must not
    // grow a column or row that no decoder wrote. Odd sides get a chroma sample for their
    // last, unpaired luma sample, as decoders lay such frames out.
    width = std::max(width, 1);
    height = std::max(height, 1);
    int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    // Strides are rounded up to 64 bytes so that every row starts aligned for the kernels.
    int lumaStride = (width + 63) & ~63;
    int chromaStride = (chromaWidth + 63) & ~63;
    size_t lumaBytes = size_t(lumaStride) * height;
    size_t chromaBytes = size_t(chromaStride) * chromaHeight;
    auto storage = std::make_shared<std::vector<uint8_t>>(lumaBytes + 2 * chromaBytes + 64);
    uint8_t* base = storage->data();
    std::memset(base, 16, lumaBytes);
    std::memset(base + lumaBytes, 128, 2 * chromaBytes);
    return YuvFrame(width, height, {base, base + lumaBytes, base + lumaBytes + chromaBytes},
                    {lumaStride, chromaStride, chromaStride}, storage);
}

void YuvFrame::fillBlack() {
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < planeHeight(p); ++y)
            std::memset(row(p, y), p == 0 ? 16 : 128, size_t(planeWidth(p)));
}

Result<YuvFrame> yuvFromBitmap(const Bitmap& bitmap) {
    return yuvFromBitmap(bitmap, bitmap.width() & ~1, bitmap.height() & ~1);
}

Result<YuvFrame> yuvFromBitmap(const Bitmap& bitmap, int width, int height) {
    if (bitmap.width() < 2 || bitmap.height() < 2 || width < 2 || height < 2 || width % 2 ||
        height % 2)
        return mediaError(kMediaInvalidArgument, "the picture is too small for a movie");
    Bitmap rgba = bitmap.format() == PixelFormat::RGBA8Premultiplied ? Bitmap() : bitmap.toRGBA();
    const Bitmap& source = rgba.isEmpty() ? bitmap : rgba;
    // Premultiplied pixels over black are what the movie shows, so they convert as they are.
    int w = source.width() & ~1, h = source.height() & ~1;
    YuvFrame frame = YuvFrame::black(width, height);
    if (w == width && h == height) {
        Status s = convertInBands(width, height, planesOf(source), planesOf(frame));
        if (!s) return s.error();
        return frame;
    }
    const uint8_t* src[4] = {source.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {int(source.stride()), 0, 0, 0};
    uint8_t* dst[4] = {frame.row(0, 0), frame.row(1, 0), frame.row(2, 0), nullptr};
    int dstStride[4] = {frame.stride(0), frame.stride(1), frame.stride(2), 0};
    Status s = convert({double(w), double(h)}, AV_PIX_FMT_RGBA, src, srcStride,
                       {double(width), double(height)}, AV_PIX_FMT_YUV420P, dst, dstStride);
    if (!s) return s.error();
    return frame;
}

Result<Bitmap> bitmapFromYuv(const YuvFrame& frame) {
    if (frame.isEmpty()) return mediaError(kMediaInvalidArgument, "the frame is empty");
    if (Status s = checkPixelLimit(frame.width(), frame.height(), "a movie frame"); !s)
        return s.error();
    // Every pixel is written by the conversion; only the row padding stays as it was.
    Bitmap out = Bitmap::uninitialized(frame.width(), frame.height());
    Status s = convertInBands(frame.width(), frame.height(), planesOf(frame), planesOf(out));
    if (!s) return s.error();
    return out;
}

Result<Bitmap> displayBitmapFromYuv(const YuvFrame& frame) {
    if (frame.isEmpty()) return mediaError(kMediaInvalidArgument, "the frame is empty");
    thread_local std::unique_ptr<SwsContext, SwsFreer> sws;
    const int w = frame.width(), h = frame.height();
    sws.reset(sws_getCachedContext(sws.release(), w, h, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_RGBA,
                                   SWS_POINT, nullptr, nullptr, nullptr));
    if (!sws) return mediaError(kMediaInvalidArgument, "cannot convert the frame's pixels");
    // Every pixel is written by the conversion; only the row padding stays as it was.
    Bitmap out = Bitmap::uninitialized(w, h);
    Planes src = planesOf(frame);
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(out.stride()), 0, 0, 0};
    sws_scale(sws.get(), src.data, src.stride, 0, h, dst, dstStride);
    return out;
}

} // namespace duet
