#include "photo/FilterPipeline.h"

#include "photo/Filter.h"
#include "photo/RenderedFilter.h"
#include "platform/imaging/FilterKeys.h"

namespace duet {

ImagePtr applyFilter(int index, const ImagePtr& picture, double resolution) {
    if (index == 0) return picture;
    if (index < 0 || index >= Filter::count || !picture) return nullptr;
    auto filter = filterOnStoredPixels(Filter().FilterMethod[size_t(index)], picture);
    if (!filter || !scalePixelSizes(*filter, resolution)) return nullptr;
    return renderedLike(*filter, *picture);
}

ImagePtr applySepia(const ImagePtr& picture, double intensity) {
    auto filter = filterOnStoredPixels("CISepiaTone", picture);
    if (!filter || !filter->setValue(kCIInputIntensityKey, intensity).ok()) return nullptr;
    return renderedLike(*filter, *picture);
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
