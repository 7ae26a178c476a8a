#include "platform/media/YuvFrame.h"

#include "platform/base/Geometry.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/media/FFmpegSupport.h"
#include "platform/media/MediaError.h"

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

struct YuvPlanes {
    const uint8_t* data[4];
    int stride[4];
};

YuvPlanes planesOf(const YuvFrame& frame) {
    return {{frame.row(0, 0), frame.row(1, 0), frame.row(2, 0), nullptr},
            {frame.stride(0), frame.stride(1), frame.stride(2), 0}};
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
    Bitmap out(frame.width(), frame.height());
    YuvPlanes src = planesOf(frame);
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(out.stride()), 0, 0, 0};
    Size size{double(frame.width()), double(frame.height())};
    Status s = convert(size, AV_PIX_FMT_YUV420P, src.data, src.stride, size, AV_PIX_FMT_RGBA, dst,
                       dstStride);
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
    YuvPlanes src = planesOf(frame);
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(out.stride()), 0, 0, 0};
    sws_scale(sws.get(), src.data, src.stride, 0, h, dst, dstStride);
    return out;
}

} // namespace duet
