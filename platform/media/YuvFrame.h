#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Bitmap.h"

#include <array>
#include <cstdint>
#include <memory>

namespace duet {

// A video frame in planar 8-bit Y'CbCr 4:2:0 (limited range, BT.601), the form decoders
// give and the encoder takes. Compositing stays in this form: Y'CbCr is an affine map of
// R'G'B', so source-over with opacity gives the same result here as on the RGB values,
// and no frame is converted twice. Copies share the pixels; planes are written only by
// whoever made the frame, before handing it on.
class YuvFrame {
public:
    YuvFrame() = default;
    // Fresh planes filled with opaque black (Y 16, Cb Cr 128), at exactly the size asked for
    // (at least 1 x 1); chroma planes cover odd sides with a last, unpaired sample.
    static YuvFrame black(int width, int height);
    // Paints the whole frame opaque black again (its pixels must be its own).
    void fillBlack();
    // Planes owned by someone else (a decoded frame), kept alive by `owner`.
    YuvFrame(int width, int height, std::array<uint8_t*, 3> planes, std::array<int, 3> strides,
             std::shared_ptr<void> owner);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    // Plane 0 is luma at full size, planes 1 and 2 chroma at half size (rounded up).
    int planeWidth(int plane) const { return plane == 0 ? width_ : (width_ + 1) / 2; }
    int planeHeight(int plane) const { return plane == 0 ? height_ : (height_ + 1) / 2; }
    uint8_t* row(int plane, int y) { return planes_[plane] + size_t(strides_[plane]) * y; }
    const uint8_t* row(int plane, int y) const {
        return planes_[plane] + size_t(strides_[plane]) * y;
    }
    int stride(int plane) const { return strides_[plane]; }

private:
    int width_ = 0, height_ = 0;
    std::array<uint8_t*, 3> planes_{};
    std::array<int, 3> strides_{};
    std::shared_ptr<void> owner_;
};

// Conversions for the places that need RGB: pictures in, and frames out to pictures.
// Odd picture sizes lose their last column or row (4:2:0 needs even sizes).
Result<YuvFrame> yuvFromBitmap(const Bitmap& bitmap);
// The picture scaled to an even width and height.
Result<YuvFrame> yuvFromBitmap(const Bitmap& bitmap, int width, int height);
Result<Bitmap> bitmapFromYuv(const YuvFrame& frame);
// The same for pictures shown on screen many times a second: the fast converter, within a
// level or two of the exact one, its set-up kept per thread for the frame size.
Result<Bitmap> displayBitmapFromYuv(const YuvFrame& frame);

} // namespace duet
