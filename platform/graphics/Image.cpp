#include "platform/graphics/Image.h"

#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageHeader.h"
#include "platform/graphics/PictureFile.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace duet {

bool swapsAxes(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right ||
           o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}

// Callers test this before rounding an extent to int pixels, which has no meaning for an unbounded
// picture.
bool isInfinite(const Rect& extent) {
    return !std::isfinite(extent.width()) || !std::isfinite(extent.height()) ||
           extent.width() >= std::numeric_limits<double>::max() / 4;
}

namespace {

// Where the upright pixel (X, Y) comes from in the stored pixels of size w x h.
inline void storedCoordinate(ImageOrientation o, int X, int Y, int w, int h, int& x, int& y) {
    // For a stored 4 x 3 picture marked Right, the upright one is 3 x 4. Its pixel (0, 0) comes
    // from stored (0, 2), the bottom left, and (2, 0) from stored (0, 0): a quarter turn
    // clockwise. In the four axis-swapping cases X runs below h and Y below w, which keeps x and y
    // inside the stored pixels.
    switch (o) {
    case ImageOrientation::Up:
        x = X, y = Y;
        break;
    case ImageOrientation::UpMirrored:
        x = w - 1 - X, y = Y;
        break;
    case ImageOrientation::Down:
        x = w - 1 - X, y = h - 1 - Y;
        break;
    case ImageOrientation::DownMirrored:
        x = X, y = h - 1 - Y;
        break;
    case ImageOrientation::Right:
        x = Y, y = h - 1 - X;
        break;
    case ImageOrientation::Left:
        x = w - 1 - Y, y = X;
        break;
    case ImageOrientation::LeftMirrored:
        x = Y, y = X;
        break;
    case ImageOrientation::RightMirrored:
        x = w - 1 - Y, y = h - 1 - X;
        break;
    }
}

} // namespace

Bitmap applyOrientation(const Bitmap& stored, ImageOrientation o) {
    if (o == ImageOrientation::Up || stored.isEmpty()) return stored;
    int w = stored.width(), h = stored.height();
    int W = swapsAxes(o) ? h : w, H = swapsAxes(o) ? w : h;
    int bpp = bytesPerPixel(stored.format());
    Bitmap out(W, H, stored.format(), stored.colorSpace());
    for (int Y = 0; Y < H; ++Y) {
        uint8_t* d = out.row(Y);
        for (int X = 0; X < W; ++X) {
            // Starting values for an orientation outside the eight cases, since the switch has no
            // default.
            int x = X, y = Y;
            storedCoordinate(o, X, Y, w, h, x, y);
            std::memcpy(d + size_t(X) * bpp, stored.row(y) + size_t(x) * bpp, bpp);
        }
    }
    return out;
}

// A scale that is zero, negative or NaN becomes 1, so size() can divide by it.
Image::Image(std::shared_ptr<const Bitmap> pixels, std::shared_ptr<const ImageSource> source,
             double scale, ImageOrientation o)
    : source_(std::move(source)), scale_(scale > 0 ? scale : 1.0), orientation_(o),
      pixels_(std::move(pixels)) {}

ImagePtr Image::make(Bitmap pixels, double scale, ImageOrientation o) {
    return make(std::make_shared<const Bitmap>(std::move(pixels)), scale, o);
}

ImagePtr Image::make(std::shared_ptr<const Bitmap> pixels, double scale, ImageOrientation o) {
    // withScale relies on this: without pixels to pass on, it returns null rather than an image
    // with neither pixels nor source.
    if (!pixels) return nullptr;
    return std::make_shared<const Image>(std::move(pixels), nullptr, scale, o);
}

ImagePtr Image::lazy(std::shared_ptr<const ImageSource> source, double scale, ImageOrientation o) {
    if (!source) return nullptr;
    return std::make_shared<const Image>(nullptr, std::move(source), scale, o);
}

ImagePtr Image::named(const std::string& name) {
    // Never destroyed: the pool's tasks (look thumbnails) may ask for a picture while the
    // process exits.
    static std::mutex& mutex = *new std::mutex;
    static std::map<std::string, ImagePtr>& cache = *new std::map<std::string, ImagePtr>;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;

    std::optional<std::filesystem::path> path;
    if (std::filesystem::path(name).has_extension())
        path = Bundle::main().pathForResource(name, "");
    for (const char* ext : {"png", "jpg", "jpeg", "tif", "tiff"}) {
        if (path) break;
        path = Bundle::main().pathForResource(name, ext);
    }
    if (!path) return nullptr;
    auto image = fromFile(*path);
    if (!image) return nullptr;
    cache[name] = image.value();
    return image.value();
}

Result<ImagePtr> Image::fromFile(const std::filesystem::path& path) {
    auto decoded = decodeImageFile(path);
    if (!decoded) return decoded.error();
    ImagePtr image = make(std::move(decoded->bitmap), 1.0, decoded->orientation);
    if (decoded->exif.empty()) return image;
    return image->withExif(std::make_shared<const std::vector<uint8_t>>(std::move(decoded->exif)));
}

namespace {

// Whole pixels of `region` (inside the bitmap) copied out.
std::optional<Bitmap> cropped(const Bitmap& from, const Rect& region) {
    const int x = int(region.origin.x), y = int(region.origin.y);
    const int w = int(region.size.width), h = int(region.size.height);
    // A region that reaches past the edge is refused, not trimmed: x 60 with width 50 in a bitmap
    // 100 wide gives nothing.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > from.width() || y + h > from.height())
        return std::nullopt;
    Bitmap out(w, h, from.format(), from.colorSpace());
    const int bpp = bytesPerPixel(from.format());
    for (int row = 0; row < h; ++row)
        std::memcpy(out.row(row), from.row(y + row) + std::size_t(x) * bpp, std::size_t(w) * bpp);
    return out;
}

// A picture file read and decoded when the picture is first drawn. A file that has changed
// size, or gone, by then gives no pixels.
class EncodedFileSource : public ImageSource {
public:
    EncodedFileSource(std::filesystem::path path, ImageHeader header)
        : path_(std::move(path)), header_(header) {}
    Rect extent() const override {
        return Rect(Point{0, 0}, Size{double(header_.width), double(header_.height)});
    }
    std::optional<Bitmap> render(const Rect& region) const override {
        auto bytes = readPictureFile(path_);
        if (!bytes) return std::nullopt;
        auto decoded = decodeImage(*bytes);
        if (!decoded || decoded->bitmap.width() != header_.width ||
            decoded->bitmap.height() != header_.height)
            return std::nullopt;
        if (region == extent()) return std::move(decoded->bitmap);
        return cropped(decoded->bitmap, region);
    }

private:
    std::filesystem::path path_;
    ImageHeader header_;
};

// Enough of a file's start for the headers of pictures without a large metadata block (our
// own resources, screenshots); for the others the whole file is read.
constexpr std::size_t headerBytes = 16 * 1024;

Result<ImageHeader> fileHeader(const std::filesystem::path& path) {
    auto start = readFileStart(path, headerBytes);
    if (!start) return start.error();
    auto header = readImageHeader(*start);
    if (header || start->size() < headerBytes) return header;
    auto whole = readPictureFile(path);
    if (!whole) return whole.error();
    return readImageHeader(*whole);
}

} // namespace

Result<ImagePtr> Image::fromFileLazily(const std::filesystem::path& path) {
    auto header = fileHeader(path);
    // An unreadable header is not yet a failure: the full decoder gets its try, and any error
    // reported is its own.
    if (!header) return fromFile(path);
    const ImageOrientation orientation = header->orientation;
    return lazy(std::make_shared<EncodedFileSource>(path, *header), 1.0, orientation);
}

// Width in stored pixels, before orientation. An unbounded source reports 0.
int Image::pixelWidth() const {
    if (pixels_) return pixels_->width();
    Rect e = source_->extent();
    return isInfinite(e) ? 0 : int(std::lround(e.width()));
}

int Image::pixelHeight() const {
    if (pixels_) return pixels_->height();
    Rect e = source_->extent();
    return isInfinite(e) ? 0 : int(std::lround(e.height()));
}

Size Image::size() const {
    double w = pixelWidth() / scale_, h = pixelHeight() / scale_;
    // Stored 4000 x 3000 at scale 2 marked Right gives 2000 x 1500, swapped to 1500 x 2000 points.
    return swapsAxes(orientation_) ? Size{h, w} : Size{w, h};
}

std::shared_ptr<const Bitmap> Image::bitmap() const {
    std::lock_guard lock(mutex_);
    if (pixels_ || renderTried_ || !source_) return pixels_;
    // Set before rendering so that a failure is remembered: later calls return null without
    // running the source again.
    renderTried_ = true;
    Rect e = source_->extent();
    if (isInfinite(e) || e.isEmpty()) return nullptr;
    if (auto rendered = source_->render(e.integral()))
        pixels_ = std::make_shared<const Bitmap>(std::move(*rendered));
    return pixels_;
}

std::shared_ptr<const Bitmap> Image::uprightBitmap() const {
    // Called before locking, because bitmap() takes mutex_ itself.
    auto stored = bitmap();
    if (!stored || orientation_ == ImageOrientation::Up) return stored;
    std::lock_guard lock(mutex_);
    if (!upright_)
        upright_ = std::make_shared<const Bitmap>(applyOrientation(*stored, orientation_));
    return upright_;
}

ImagePtr Image::withScale(double scale, ImageOrientation o) const {
    ImagePtr copy;
    {
        std::lock_guard lock(mutex_);
        copy = std::make_shared<Image>(pixels_, pixels_ ? nullptr : source_, scale, o);
    }
    if (!copy->source_ && !copy->pixels_) copy = make(bitmap(), scale, o);
    return copy && exif_ ? copy->withExif(exif_) : copy;
}

ImagePtr Image::withExif(ExifBlock exif) const {
    std::shared_ptr<Image> copy;
    {
        std::lock_guard lock(mutex_);
        copy = std::make_shared<Image>(pixels_, pixels_ ? nullptr : source_, scale_, orientation_);
    }
    copy->exif_ = std::move(exif);
    return copy;
}

} // namespace duet
