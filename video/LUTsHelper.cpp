#include "video/LUTsHelper.h"

#include "platform/base/GlobalQueue.h"
#include "platform/base/MainQueue.h"
#include "platform/imaging/FilterKeys.h"
#include "video/FrameFilterStep.h"
#include "video/LutNames.h"

namespace duet {
namespace {

// The picture drawn as premultiplied RGBA, as the walk reads it.
std::shared_ptr<const Bitmap> lutPicturePixels(const std::string& name) {
    ImagePtr picture = Image::named(name);
    if (!picture) return nullptr;
    auto pixels = picture->bitmap();
    if (!pixels || pixels->isEmpty()) return nullptr;
    // cubeData reads four bytes per pixel in RGBA order, so other formats are converted first.
    if (pixels->format() != PixelFormat::RGBA8Premultiplied)
        pixels = std::make_shared<const Bitmap>(pixels->toRGBA());
    return pixels;
}

} // namespace

// Each tile of the picture is one slice z of the cube, with x and y inside the tile as the other
// two axes and x varying fastest. For a 512 by 512 picture and dimension 64 there are 8 by 8
// tiles: pixel 64 of the top row opens slice 1, and pixel 512, the start of the second row, is x =
// 0, y = 1 of slice 0. The dimension must be above zero, since it divides.
std::shared_ptr<const std::vector<float>> LUTsHelper::cubeData(const Bitmap& picture,
                                                               int dimension) {
    const size_t d = size_t(dimension);
    // Slices the picture has no tile for stay zero.
    auto cube = std::make_shared<std::vector<float>>(d * d * d * 4, 0.0f);
    const int width = picture.width();
    const int across = width / dimension, down = picture.height() / dimension;
    // The pixels are taken as if rows were packed end to end, as the table's layout was
    // drawn; p counts them.
    size_t p = 0;
    auto next = [&] {
        // With a width of 512, p = 515 is row 1, pixel 3, so byte 12 of that row. Whole tiles
        // never hold more pixels than the picture, so p stays inside it.
        const uint8_t* pixel = picture.row(int(p / size_t(width))) + 4 * (p % size_t(width));
        ++p;
        return pixel;
    };
    for (int a = 0; a < across; ++a)
        for (int y = 0; y < dimension; ++y)
            for (int b = 0; b < down; ++b) {
                const size_t z = size_t(a) * size_t(down) + size_t(b);
                for (int x = 0; x < dimension; ++x) {
                    const uint8_t* pixel = next();
                    // Tiles beyond the cube's depth are dropped, but next() has already run, which
                    // keeps p in step with the loops.
                    if (z >= d) continue;
                    float* cell = cube->data() + 4 * (z * d * d + size_t(y) * d + size_t(x));
                    for (int k = 0; k < 4; ++k)
                        cell[k] = float(pixel[k]) / 255.0f;
                }
            }
    return cube;
}

std::shared_ptr<ImageFilter> LUTsHelper::colorCubeFilter(const std::string& name, int dimension,
                                                         ColorSpace space) {
    auto pixels = lutPicturePixels(name);
    if (!pixels) return nullptr;
    std::shared_ptr<ImageFilter> filter = ImageFilter::named("CIColorCubeWithColorSpace");
    if (!filter) return nullptr;
    // The chain stops at the first value the filter refuses, and a half-configured filter is never
    // returned. The input image is left for the caller to set.
    bool configured = filter->setValue("inputCubeDimension", double(dimension)) &&
                      filter->setValue("inputCubeData", cubeData(*pixels, dimension)) &&
                      filter->setValue("inputColorSpace", space);
    return configured ? filter : nullptr;
}

// Indices up to 6 share the first photo, 7 to 13 the second, and the rest the third.
std::string LUTsHelper::samplePhotoName(int index) {
    if (index <= 6) return "fmodel1";
    if (index <= 13) return "fmodel2";
    return "fmodel3";
}

ImagePtr LUTsHelper::makeThumbnail(int index) {
    // The negative test has to come before the cast, which would turn -1 into a huge size_t.
    if (index < 0 || size_t(index) >= lutNames().size()) return nullptr;
    ImagePtr photo = Image::named(samplePhotoName(index));
    if (!photo) return nullptr;
    auto filter = colorCubeFilter(lutNames()[size_t(index)], kCubeDimension, lutColorSpace());
    if (!filter || !filter->setValue(kCIInputImageKey, photo)) return nullptr;
    auto output = filter->outputImage();
    if (!output) return nullptr;
    auto pixels = renderOutput(*output, output->extent());
    if (!pixels) return nullptr;
    return Image::make(std::move(*pixels));
}

void LUTsHelper::lutThumbnail(int index, std::function<void(ImagePtr)> completion) {
    globalQueue(QualityOfService::UserInitiated).async([index, completion = std::move(completion)] {
        ImagePtr thumbnail = makeThumbnail(index);
        // A failed thumbnail is dropped without a call, so callers must not wait for completion. A
        // successful one arrives on the main queue.
        if (!thumbnail || !completion) return;
        mainQueue().async([thumbnail, completion] { completion(thumbnail); });
    });
}

Result<LUTPreview> LUTsHelper::lutPreviewComposition(const std::string& name,
                                                     const std::filesystem::path& clip) {
    auto asset = Asset::open(clip);
    if (!asset) {
        // A missing look is the error that matters more.
        if (!colorCubeFilter(name, kCubeDimension, lutColorSpace()))
            return lookError(kLookMissing, "no look picture named " + name);
        return asset.error();
    }
    return lutPreviewComposition(name, *asset);
}

std::optional<PlayerFrameHook> LUTsHelper::lutShownFrameHook(const std::string& name) {
    auto filter = colorCubeFilter(name, kCubeDimension, lutColorSpace());
    if (!filter) return std::nullopt;
    // The filter is built once, when the hook is made, and each frame reuses the captured step.
    return [step = makeFrameFilterHandler(filter)](ImagePtr frame, const MediaTime& time) {
        const auto pixels = frame ? frame->bitmap() : nullptr;
        if (!pixels) return ImagePtr();
        // The shown frame may be on screen still, so the look works on a copy of its own.
        Bitmap looked = step(*pixels, time);
        // An empty bitmap is how the step reports a failed filter; the hook passes that on as a
        // null image.
        return looked.isEmpty() ? ImagePtr() : Image::make(std::move(looked));
    };
}

Result<LUTPreview> LUTsHelper::lutPreviewComposition(const std::string& name, AssetPtr clip) {
    auto filter = colorCubeFilter(name, kCubeDimension, lutColorSpace());
    if (!filter) return lookError(kLookMissing, "no look picture named " + name);
    return LUTPreview{clip, filteringComposition(clip, filter)};
}

} // namespace duet
