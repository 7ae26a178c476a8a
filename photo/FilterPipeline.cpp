#include "photo/FilterPipeline.h"

#include "photo/Filter.h"
#include "photo/RenderedFilter.h"
#include "platform/imaging/FilterKeys.h"

namespace duet {

std::unique_ptr<ImageFilter> catalogueFilter(int index, double resolution) {
    if (index < 1 || index >= Filter::count) return nullptr;
    auto filter = ImageFilter::named(Filter().FilterMethod[size_t(index)]);
    if (!filter || !scalePixelSizes(*filter, resolution)) return nullptr;
    return filter;
}

std::unique_ptr<ImageFilter> sepiaFilter(double intensity) {
    auto filter = ImageFilter::named("CISepiaTone");
    if (!filter || !filter->setValue(kCIInputIntensityKey, intensity).ok()) return nullptr;
    return filter;
}

ImagePtr applyFilter(int index, const ImagePtr& picture, double resolution) {
    if (index == 0) return picture;
    return renderedOn(catalogueFilter(index, resolution), picture);
}

ImagePtr applySepia(const ImagePtr& picture, double intensity) {
    return renderedOn(sepiaFilter(intensity), picture);
}

ImagePtr applyWidthFilter(const std::string& filterName, const ImagePtr& picture, double width,
                          double resolution) {
    auto filter = filterOnStoredPixels(filterName, picture);
    if (!filter || !filter->setValue(kCIInputWidthKey, width).ok() ||
        !scalePixelSizes(*filter, resolution))
        return nullptr;
    return Image::lazy(filter->outputImage());
}

ImagePtr applyCrystallize(const ImagePtr& picture, double radius, double resolution) {
    auto filter = filterOnStoredPixels("CICrystallize", picture);
    if (!filter || !filter->setValue(kCIInputRadiusKey, radius).ok() ||
        !scalePixelSizes(*filter, resolution))
        return nullptr;
    return Image::lazy(filter->outputImage());
}

} // namespace duet
