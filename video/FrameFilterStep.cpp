#include "video/FrameFilterStep.h"

#include "platform/base/ParallelFor.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/FilterRegistry.h"
#include "platform/imaging/SourceAdapters.h"

#include <cmath>

namespace duet {
namespace {

std::shared_ptr<const ImageSource> outputFor(const ImageFilter& filter, ImagePtr input) {
    // A copy per frame: the input image is the one setting frames would otherwise share.
    ImageFilter step = filter;
    if (!step.setValue(kCIInputImageKey, std::move(input))) return nullptr;
    return step.outputImage();
}

bool worksPixelByPixel(const ImageFilter& filter) {
    const FilterDefinition* definition = FilterRegistry::shared().definition(filter.name());
    return definition && definition->makePixelOperation;
}

// The operation a per-pixel filter stands for at its current parameters; nothing for the
// filters that read neighbours.
PixelOperation pixelOperationOf(const ImageFilter& filter) {
    const FilterDefinition* definition = FilterRegistry::shared().definition(filter.name());
    if (!definition || !definition->makePixelOperation) return nullptr;
    FilterParameters parameters;
    for (const std::string& key : filter.inputKeys())
        if (auto value = filter.value(key); value && key != kCIInputImageKey)
            parameters.set(key, std::move(*value));
    return definition->makePixelOperation(parameters);
}

// The frame is ours, so the operation writes over it: no buffer to take and clear.
Bitmap applyInPlace(const PixelOperation& operation, Bitmap frame) {
    if (frame.format() != PixelFormat::RGBA8Premultiplied) frame = frame.toRGBA();
    parallelFor(0, frame.height(), 16, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            operation(frame.row(y), frame.row(y), frame.width());
    });
    return frame;
}

// How far a filter that reads neighbours looks: three standard deviations of its radius,
// or a few pixels for the filters without one.
int reachOf(const ImageFilter& filter) {
    constexpr int kSmallReach = 4;
    auto radius = filter.value(kCIInputRadiusKey);
    const double* r = radius ? std::get_if<double>(&*radius) : nullptr;
    return r ? int(std::ceil(3 * std::abs(*r))) + kSmallReach : kSmallReach;
}

} // namespace

std::optional<Bitmap> filterFrame(const ImageFilter& filter, const Bitmap& frame) {
    if (frame.isEmpty()) return std::nullopt;
    // Borrowed, not copied: the frame outlives this call and nothing made here escapes it.
    std::shared_ptr<const Bitmap> borrowed(std::shared_ptr<const Bitmap>(), &frame);
    ImagePtr picture = Image::make(borrowed);
    Rect extent(0, 0, frame.width(), frame.height());
    // A filter that maps each pixel on its own (the colour cube) never reads past the
    // frame, so over the frame's rectangle clamping and cropping change nothing: it runs
    // straight from the frame into the result, one pass and one buffer per frame.
    if (worksPixelByPixel(filter)) {
        auto output = outputFor(filter, picture);
        return output ? renderOutput(*output, extent) : std::nullopt;
    }
    // Filters that read neighbours take bounded inputs only: they get the frame with a
    // border of repeated edge pixels as wide as they reach, which is the clamped frame as
    // far as they can tell, and the result is cut back to the frame.
    int margin = reachOf(filter);
    Rect padded(-margin, -margin, frame.width() + 2 * margin, frame.height() + 2 * margin);
    auto border = renderOutput(*clampedToExtent(picture), padded);
    if (!border) return std::nullopt;
    auto output = outputFor(filter, Image::make(std::move(*border)));
    if (!output) return std::nullopt;
    Rect inside(margin, margin, frame.width(), frame.height());
    return renderOutput(*croppedTo(std::move(output), inside), inside);
}

namespace {

// The handler for a filter whose pixel operation, if it has one, is already made: making it
// again would build a look's cube tables a second time.
FrameFilterHandler frameFilterHandler(std::shared_ptr<const ImageFilter> filter,
                                      PixelOperation operation) {
    // The same as filterFrame for a per-pixel filter, without a second frame-sized buffer.
    if (operation)
        return [operation](Bitmap frame, const MediaTime&) {
            return applyInPlace(operation, std::move(frame));
        };
    return [filter](Bitmap frame, const MediaTime&) {
        return filterFrame(*filter, frame).value_or(Bitmap());
    };
}

} // namespace

FrameFilterHandler makeFrameFilterHandler(std::shared_ptr<const ImageFilter> filter) {
    PixelOperation operation = pixelOperationOf(*filter);
    return frameFilterHandler(std::move(filter), std::move(operation));
}

VideoComposition filteringComposition(const AssetPtr& asset,
                                      std::shared_ptr<const ImageFilter> filter) {
    PixelOperation operation = pixelOperationOf(*filter);
    return VideoComposition::filtering(asset, frameFilterHandler(std::move(filter), operation),
                                       operation);
}

} // namespace duet
