#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace duet {

// How the bytes of one pixel are laid out.
enum class PixelFormat {
    RGBA8Premultiplied, // 4 bytes: R, G, B, A with colour premultiplied by alpha
    RGB8,               // 3 bytes: R, G, B, no alpha (opaque)
    CMYK8,              // 4 bytes: C, M, Y, K, no alpha (opaque)
};

// What the component values mean. Blend arithmetic works on the encoded values as they
// are, whichever space they are in.
enum class ColorSpace {
    SRGB,
    DeviceRGB,
    DeviceCMYK,
};

int bytesPerPixel(PixelFormat format);

// A block of pixels that owns its memory. Rows are aligned to 64 bytes so that the
// kernels can stream them; stride is in bytes.
class Bitmap {
public:
    Bitmap() = default;
    // Zero-filled (transparent black for RGBA).
    Bitmap(int width, int height, PixelFormat format = PixelFormat::RGBA8Premultiplied,
           ColorSpace space = ColorSpace::SRGB);

    // Pixels left as the memory had them, for a bitmap its maker overwrites whole (a cut,
    // a copy): it skips the zero fill, and memory the process freed a moment ago is reused
    // instead of fresh pages from the kernel.
    static Bitmap uninitialized(int width, int height,
                                PixelFormat format = PixelFormat::RGBA8Premultiplied,
                                ColorSpace space = ColorSpace::SRGB);

    // Rows [firstRow, firstRow + rows) of a width x height picture, zero-filled, and no memory
    // for the others: a band that stands in for the whole picture where only those rows are
    // drawn or read. row() takes the picture's own row numbers, height() is the picture's, and
    // copies, comparisons and conversions cover the rows held.
    static Bitmap band(int width, int height, int firstRow, int rows,
                       PixelFormat format = PixelFormat::RGBA8Premultiplied,
                       ColorSpace space = ColorSpace::SRGB);

    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    int width() const { return width_; }
    int height() const { return height_; }
    size_t stride() const { return stride_; }
    PixelFormat format() const { return format_; }
    ColorSpace colorSpace() const { return space_; }
    void setColorSpace(ColorSpace space) { space_ = space; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    // The rows held: all of them, but for a band.
    int firstRow() const { return firstRow_; }
    int rowCount() const { return rows_; }
    size_t byteCount() const { return stride_ * size_t(rows_); }

    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    uint8_t* row(int y) { return data_.get() + stride_ * size_t(y - firstRow_); }
    const uint8_t* row(int y) const { return data_.get() + stride_ * size_t(y - firstRow_); }

    // True when every pixel's alpha is 255 (always true for formats without alpha).
    bool isOpaque() const;
    // The same pixels as premultiplied RGBA (RGB gets alpha 255; CMYK is converted naively).
    Bitmap toRGBA() const;
    // The same pixels as RGB; alpha is dropped by compositing onto the given background grey.
    Bitmap toRGB(uint8_t background = 255) const;
    bool operator==(const Bitmap& other) const; // same size, format and pixel bytes

private:
    // The fields of a bitmap of that shape, without its memory.
    static Bitmap shaped(int width, int height, int firstRow, int rows, PixelFormat format,
                         ColorSpace space);
    // A zeroed bitmap holding the same rows in another format.
    Bitmap sameRows(PixelFormat format, ColorSpace space) const;
    // Frees the block calloc or mmap gave, whose start sits just before the aligned pixels.
    struct FreeDeleter {
        void operator()(uint8_t* p) const;
    };
    int width_ = 0, height_ = 0;
    int firstRow_ = 0, rows_ = 0;
    size_t stride_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8Premultiplied;
    ColorSpace space_ = ColorSpace::SRGB;
    std::unique_ptr<uint8_t[], FreeDeleter> data_;
};

// Premultiply / unpremultiply one 8-bit component with correct rounding.
inline uint8_t premultiply(uint8_t c, uint8_t a) {
    unsigned t = unsigned(c) * a + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}
inline uint8_t unpremultiply(uint8_t c, uint8_t a) {
    if (a == 0) return 0;
    unsigned v = (unsigned(c) * 255 + a / 2) / a;
    return uint8_t(v > 255 ? 255 : v);
}

} // namespace duet
