#include "platform/graphics/Bitmap.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace duet {

int bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::RGB8 ? 3 : 4;
}

namespace {

constexpr size_t hugePage = size_t(2) << 20;
// From here on a bitmap is a whole picture (a 1080p frame is 8 MB, a photo 48 MB) whose
// first touch would otherwise take a page fault every 4 KiB, and whose column-wise passes
// would miss the TLB on every row.
constexpr size_t hugeBlock = size_t(4) << 20;

// The 64 bytes before the pixels say where the block came from: the byte just before them
// holds the offset to a calloc block's start (1...64), or 0 for a mapping whose start and
// length sit at the head of those 64 bytes.
struct MappedHead {
    void* start;
    size_t length;
};

// The first 64-byte boundary inside a heap block of 64 spare bytes, with the offset back to
// the block's start kept in the byte before it.
uint8_t* alignedInHeapBlock(void* allocated) {
    auto* block = static_cast<uint8_t*>(allocated);
    if (!block) throw std::bad_alloc();
    size_t offset = 64 - (reinterpret_cast<uintptr_t>(block) & 63);
    uint8_t* aligned = block + offset;
    aligned[-1] = uint8_t(offset);
    return aligned;
}

// Small blocks come from calloc: large ones are fresh zero pages from the kernel, so a new
// bitmap is transparent black without a pass over its memory.
uint8_t* allocateFromHeap(size_t bytes) {
    return alignedInHeapBlock(std::calloc(bytes + 64, 1));
}

// Large blocks are anonymous mappings (zero-filled as well) on a huge-page boundary, with
// huge pages asked for; without them the block works the same, only more slowly.
uint8_t* allocateMapped(size_t bytes) {
    size_t length = (bytes + 64 + hugePage - 1) / hugePage * hugePage;
    void* raw = mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto base = reinterpret_cast<uintptr_t>(raw);
    uintptr_t start = (base + hugePage - 1) & ~(hugePage - 1);
    if (start > base) munmap(raw, start - base);
    if (size_t tail = base + hugePage - start)
        munmap(reinterpret_cast<void*>(start + length), tail);
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    auto* block = reinterpret_cast<uint8_t*>(start);
    MappedHead head{block, length};
    std::memcpy(block, &head, sizeof head);
    uint8_t* pixels = block + 64;
    pixels[-1] = 0;
    return pixels;
}

// Not zeroed: malloc hands back blocks freed a moment ago (its threshold for mapping grows
// as large blocks are freed), so a bitmap made again and again costs no page faults.
uint8_t* allocateUninitialized(size_t bytes) {
    return alignedInHeapBlock(std::malloc(bytes + 64));
}

size_t alignedStride(int width, PixelFormat format) {
    return (size_t(width) * bytesPerPixel(format) + 63) & ~size_t(63);
}

uint8_t* allocateZeroed(size_t bytes) {
    return bytes >= hugeBlock ? allocateMapped(bytes) : allocateFromHeap(bytes);
}

} // namespace

void Bitmap::FreeDeleter::operator()(uint8_t* p) const {
    if (!p) return;
    if (p[-1] != 0) {
        std::free(p - p[-1]);
        return;
    }
    MappedHead head;
    std::memcpy(&head, p - 64, sizeof head);
    munmap(head.start, head.length);
}

Bitmap::Bitmap(int width, int height, PixelFormat format, ColorSpace space)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), format_(format),
      space_(space) {
    if (width_ == 0 || height_ == 0) {
        width_ = height_ = 0;
        return;
    }
    rows_ = height_;
    stride_ = alignedStride(width_, format);
    data_.reset(allocateZeroed(stride_ * size_t(height_)));
}

Bitmap Bitmap::shaped(int width, int height, int firstRow, int rows, PixelFormat format,
                      ColorSpace space) {
    Bitmap bitmap;
    bitmap.width_ = width;
    bitmap.height_ = height;
    bitmap.firstRow_ = firstRow;
    bitmap.rows_ = rows;
    bitmap.format_ = format;
    bitmap.space_ = space;
    bitmap.stride_ = alignedStride(width, format);
    return bitmap;
}

Bitmap Bitmap::band(int width, int height, int firstRow, int rows, PixelFormat format,
                    ColorSpace space) {
    if (width <= 0 || height <= 0 || rows <= 0 || firstRow < 0 || firstRow + rows > height)
        return Bitmap();
    Bitmap bitmap = shaped(width, height, firstRow, rows, format, space);
    bitmap.data_.reset(allocateZeroed(bitmap.byteCount()));
    return bitmap;
}

Bitmap Bitmap::uninitialized(int width, int height, PixelFormat format, ColorSpace space) {
    if (width <= 0 || height <= 0) return Bitmap();
    Bitmap bitmap = shaped(width, height, 0, height, format, space);
    bitmap.data_.reset(allocateUninitialized(bitmap.byteCount()));
    return bitmap;
}

// The copy writes every byte, row padding included, so the buffer is not cleared first.
Bitmap::Bitmap(const Bitmap& o)
    : width_(o.width_), height_(o.height_), firstRow_(o.firstRow_), rows_(o.rows_),
      stride_(o.stride_), format_(o.format_), space_(o.space_) {
    if (!o.data_) return;
    data_.reset(allocateUninitialized(byteCount()));
    std::memcpy(data_.get(), o.data_.get(), byteCount());
}

Bitmap Bitmap::sameRows(PixelFormat format, ColorSpace space) const {
    if (isEmpty()) return Bitmap();
    return band(width_, height_, firstRow_, rows_, format, space);
}

Bitmap& Bitmap::operator=(const Bitmap& o) {
    if (this != &o) *this = Bitmap(o);
    return *this;
}

bool Bitmap::isOpaque() const {
    if (format_ != PixelFormat::RGBA8Premultiplied) return true;
    for (int y = firstRow_; y < firstRow_ + rows_; ++y) {
        const uint8_t* p = row(y);
        unsigned all = 255;
        for (int x = 0; x < width_; ++x)
            all &= p[4 * x + 3];
        if (all != 255) return false;
    }
    return true;
}

Bitmap Bitmap::toRGBA() const {
    if (format_ == PixelFormat::RGBA8Premultiplied) return *this;
    Bitmap out = sameRows(PixelFormat::RGBA8Premultiplied,
                          space_ == ColorSpace::DeviceCMYK ? ColorSpace::DeviceRGB : space_);
    for (int y = firstRow_; y < firstRow_ + rows_; ++y) {
        const uint8_t* s = row(y);
        uint8_t* d = out.row(y);
        for (int x = 0; x < width_; ++x, d += 4) {
            if (format_ == PixelFormat::RGB8) {
                d[0] = s[3 * x], d[1] = s[3 * x + 1], d[2] = s[3 * x + 2];
            } else {
                unsigned k = 255 - s[4 * x + 3];
                for (int c = 0; c < 3; ++c)
                    d[c] = uint8_t(((255 - s[4 * x + c]) * k + 127) / 255);
            }
            d[3] = 255;
        }
    }
    return out;
}

Bitmap Bitmap::toRGB(uint8_t background) const {
    if (format_ == PixelFormat::RGB8) return *this;
    Bitmap rgba = toRGBA();
    Bitmap out = sameRows(PixelFormat::RGB8, rgba.colorSpace());
    for (int y = firstRow_; y < firstRow_ + rows_; ++y) {
        const uint8_t* s = rgba.row(y);
        uint8_t* d = out.row(y);
        for (int x = 0; x < width_; ++x) {
            unsigned inv = 255 - s[4 * x + 3];
            for (int c = 0; c < 3; ++c)
                d[3 * x + c] = uint8_t(s[4 * x + c] + (background * inv + 127) / 255);
        }
    }
    return out;
}

bool Bitmap::operator==(const Bitmap& o) const {
    if (width_ != o.width_ || height_ != o.height_ || format_ != o.format_ ||
        firstRow_ != o.firstRow_ || rows_ != o.rows_)
        return false;
    size_t rowBytes = size_t(width_) * bytesPerPixel(format_);
    for (int y = firstRow_; y < firstRow_ + rows_; ++y)
        if (std::memcmp(row(y), o.row(y), rowBytes) != 0) return false;
    return true;
}

} // namespace duet
