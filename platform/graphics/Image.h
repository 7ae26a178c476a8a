#pragma once

#include "platform/base/Error.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Bitmap.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace duet {

// How stored pixels are turned to show the picture upright; the numbering of EXIF.
enum class ImageOrientation {
    Up = 1,
    UpMirrored = 2,
    Down = 3,
    DownMirrored = 4,
    LeftMirrored = 5,
    Right = 6,
    RightMirrored = 7,
    Left = 8,
};

// True for the orientations that swap width and height.
bool swapsAxes(ImageOrientation o);
// The stored pixels turned upright.
Bitmap applyOrientation(const Bitmap& stored, ImageOrientation o);

// Content that is computed when it is drawn (a filter output). Coordinates are pixels,
// origin top left; an extent may be infinite.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual Rect extent() const = 0;
    // Renders the given region (whole pixels inside the extent). Nothing when it cannot.
    virtual std::optional<Bitmap> render(const Rect& region) const = 0;
};

bool isInfinite(const Rect& extent);

class Image;
using ImagePtr = std::shared_ptr<const Image>;

// An immutable picture, shared by reference: pixels or a lazily rendered source, a scale
// (pixels per point) and an orientation. Its size is in points.
class Image : public std::enable_shared_from_this<Image> {
public:
    static ImagePtr make(Bitmap pixels, double scale = 1.0,
                         ImageOrientation o = ImageOrientation::Up);
    static ImagePtr make(std::shared_ptr<const Bitmap> pixels, double scale = 1.0,
                         ImageOrientation o = ImageOrientation::Up);
    static ImagePtr lazy(std::shared_ptr<const ImageSource> source, double scale = 1.0,
                         ImageOrientation o = ImageOrientation::Up);

    // The resource picture of that name (with or without its extension); the same object
    // for the same name for the life of the process. Nothing when it is missing or broken.
    static ImagePtr named(const std::string& name);
    // Decodes a picture file (JPEG, PNG or TIFF) at scale 1 with its stored orientation.
    static Result<ImagePtr> fromFile(const std::filesystem::path& path);
    // The same picture, but the file is read and decoded when first drawn: only its header
    // is read now (size and orientation). A file whose pixels turn out not to decode, or
    // that is gone or changed by then, gives a picture without pixels. Formats without a
    // header reader are decoded at once.
    static Result<ImagePtr> fromFileLazily(const std::filesystem::path& path);

    Size size() const;
    double scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }
    // Pixel size as stored (before orientation). Zero for an infinite lazy source.
    int pixelWidth() const;
    int pixelHeight() const;

    // The stored pixels; a lazy source is rendered over its extent on first use. Nothing
    // when a lazy source is infinite or fails to render.
    std::shared_ptr<const Bitmap> bitmap() const;
    // The pixels turned upright, made once on first use.
    std::shared_ptr<const Bitmap> uprightBitmap() const;
    const std::shared_ptr<const ImageSource>& source() const { return source_; }
    bool isLazy() const { return source_ != nullptr; }

    // The same pixels with another scale and orientation (and the same Exif block).
    ImagePtr withScale(double scale, ImageOrientation o) const;

    // The Exif block (a TIFF structure) of the photo file the picture was read from, kept so
    // that a result made from it can say when and with which camera it was taken; nothing
    // for a picture made here.
    using ExifBlock = std::shared_ptr<const std::vector<uint8_t>>;
    const ExifBlock& exif() const { return exif_; }
    // The same picture carrying that Exif block.
    ImagePtr withExif(ExifBlock exif) const;

    Image(std::shared_ptr<const Bitmap> pixels, std::shared_ptr<const ImageSource> source,
          double scale, ImageOrientation o);

private:
    std::shared_ptr<const ImageSource> source_;
    double scale_;
    ImageOrientation orientation_;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const Bitmap> pixels_;
    mutable std::shared_ptr<const Bitmap> upright_;
    mutable bool renderTried_ = false;
    ExifBlock exif_;
};

} // namespace duet
