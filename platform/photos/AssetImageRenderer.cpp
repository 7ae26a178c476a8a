#include "platform/photos/AssetImageRenderer.h"

#include "platform/base/Files.h"
#include "platform/graphics/ColorProfiles.h"
#include "platform/graphics/ExifReader.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegSegment.h"
#include "platform/graphics/PictureFile.h"
#include "platform/graphics/Resampler.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/photos/LibraryIndex.h"

#include <memory>
#include <optional>
#include <string>
#include <turbojpeg.h>
#include <vector>

namespace duet {
namespace {

// Lets unique_ptr release the decompressor on every early return of decodeReducedJpeg.
struct TurboJpegDestroyer {
    void operator()(void* handle) const { tjDestroy(handle); }
};

Error unreadable(const std::string& reason) {
    return photoLibraryError(kPhotoLibraryUnreadableFile, reason);
}

// Takes the bitmap by value so that an exact match is moved into the image without copying or
// resampling. Null means the delivered size came out empty; render turns that into an error.
ImagePtr finish(Bitmap upright, PixelSize target, ImageContentMode mode) {
    PixelSize size = deliveredPixelSize({upright.width(), upright.height()}, target, mode);
    if (size.isEmpty()) return nullptr;
    if (size.width == upright.width() && size.height == upright.height())
        return Image::make(std::move(upright));
    return Image::make(Resampler::resize(upright, size.width, size.height));
}

// The smallest of libjpeg-turbo's scaling factors whose output still covers `wanted`
// (stored orientation); full size when even that does not.
tjscalingfactor chooseScale(int width, int height, PixelSize wanted) {
    int count = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    // Starting from the full area means enlarging factors can't win, since a candidate must be
    // strictly smaller. For a 4000x3000 file and a wanted 500x375, 1/8 gives exactly 500x375 and
    // is taken; for 501x375 it is too narrow, and the next larger factor wins.
    long bestArea = long(width) * height;
    for (int i = 0; i < count; ++i) {
        int w = TJSCALED(width, factors[i]), h = TJSCALED(height, factors[i]);
        if (w >= wanted.width && h >= wanted.height && long(w) * h < bestArea) {
            best = factors[i];
            bestArea = long(w) * h;
        }
    }
    return best;
}

// The fast path for the common case, an RGB or grey JPEG. Nothing when the file needs
// the general decoder (CMYK, damage), which then also reports why.
std::optional<Bitmap> decodeReducedJpeg(std::span<const uint8_t> bytes, PixelSize target,
                                        ImageContentMode mode) {
    std::unique_ptr<void, TurboJpegDestroyer> handle(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (!handle || tjDecompressHeader3(handle.get(), bytes.data(), (unsigned long)bytes.size(),
                                       &width, &height, &subsampling, &colorspace) != 0)
        return std::nullopt;
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK || width <= 0 || height <= 0)
        return std::nullopt;
    if (uint64_t(width) * uint64_t(height) > DecodeOptions{}.maxPixels) return std::nullopt;
    ImageOrientation orientation = ExifReader::orientationOfJpeg(bytes);
    bool turned = swapsAxes(orientation);
    PixelSize upright = turned ? PixelSize{height, width} : PixelSize{width, height};
    PixelSize wanted = deliveredPixelSize(upright, target, mode);
    if (turned) wanted = {wanted.height, wanted.width};
    tjscalingfactor scale = chooseScale(width, height, wanted);
    Bitmap stored(TJSCALED(width, scale), TJSCALED(height, scale));
    int status = tjDecompress2(handle.get(), bytes.data(), (unsigned long)bytes.size(),
                               stored.data(), stored.width(), int(stored.stride()), stored.height(),
                               TJPF_RGBA, TJFLAG_FASTDCT);
    // Warnings about stray bytes leave a usable picture; running out of data does not.
    if (status != 0 &&
        (tjGetErrorCode(handle.get()) != TJERR_WARNING ||
         std::string(tjGetErrorStr2(handle.get())).find("Premature end") != std::string::npos))
        return std::nullopt;
    // The general decoder's colour handling, for the same pixels.
    applyColorProfile(stored, jpegIccProfile(bytes));
    return orientation == ImageOrientation::Up ? std::move(stored)
                                               : applyOrientation(stored, orientation);
}

// The whole photo keeps the file's Exif block, so that a result made from it keeps the date,
// camera and lens; the grid's reduced pictures, of which the cache holds many, do without.
ImagePtr withExifOf(ImagePtr picture, std::vector<uint8_t> exif, const LibraryAsset& asset) {
    if (!picture || exif.empty() || picture->pixelWidth() < asset.pixelWidth ||
        picture->pixelHeight() < asset.pixelHeight)
        return picture;
    return picture->withExif(std::make_shared<const std::vector<uint8_t>>(std::move(exif)));
}

Result<ImagePtr> renderPicture(const LibraryAsset& asset, PixelSize target, ImageContentMode mode) {
    auto bytes = readCheckedPictureFile(asset.filePath, kMaxPicturePixels);
    if (!bytes) return unreadable(bytes.error().description);
    if (sniffImageType(*bytes) == ImageFileType::JPEG)
        if (auto reduced = decodeReducedJpeg(*bytes, target, mode))
            return withExifOf(finish(std::move(*reduced), target, mode), jpegExifBlock(*bytes),
                              asset);
    auto decoded = decodeImage(*bytes);
    if (!decoded) return unreadable(decoded.error().description);
    return withExifOf(finish(applyOrientation(decoded->bitmap, decoded->orientation), target, mode),
                      std::move(decoded->exif), asset);
}

Result<ImagePtr> renderPoster(const LibraryAsset& asset, PixelSize target, ImageContentMode mode) {
    auto movie = Asset::open(asset.filePath);
    if (!movie) return unreadable(movie.error().description);
    ImageGenerator generator(*movie);
    // The generator turns the frame itself, so no applyOrientation is needed here as there is for
    // photos.
    generator.appliesPreferredTrackTransform = true;
    auto frame = generator.copyImage(MediaTime::zero());
    if (!frame) return unreadable(frame.error().description);
    return finish(std::move(*frame), target, mode);
}

} // namespace

Result<ImagePtr> AssetImageRenderer::render(const LibraryAsset& asset, PixelSize target,
                                            ImageContentMode mode) {
    if (target.isEmpty())
        return photoLibraryError(kPhotoLibraryUnreadableFile, "empty target size");
    auto image = asset.mediaType == LibraryMediaType::Video ? renderPoster(asset, target, mode)
                                                            : renderPicture(asset, target, mode);
    // The result can succeed and still hold a null pointer, so both layers are tested; callers get
    // either a picture or an error.
    if (image && !*image) return unreadable("the picture cannot be resized");
    return image;
}

} // namespace duet
