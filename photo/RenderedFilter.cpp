#include "photo/RenderedFilter.h"

#include "platform/imaging/FilterKeys.h"

#include <map>
#include <vector>

namespace duet {

namespace {

// The picture's stored pixels as the filter's input; false for a picture without pixels.
bool takeStoredPixels(ImageFilter& filter, const ImagePtr& picture) {
    auto stored = picture ? picture->bitmap() : nullptr;
    return stored && filter.setValue(kCIInputImageKey, Image::make(stored)).ok();
}

} // namespace

std::unique_ptr<ImageFilter> filterOnStoredPixels(const std::string& name,
                                                  const ImagePtr& picture) {
    auto filter = ImageFilter::named(name);
    if (!filter || !takeStoredPixels(*filter, picture)) return nullptr;
    return filter;
}

ImagePtr renderedOn(std::unique_ptr<ImageFilter> filter, const ImagePtr& picture) {
    if (!filter || !takeStoredPixels(*filter, picture)) return nullptr;
    return renderedLike(*filter, *picture);
}

ImagePtr renderedLike(const ImageFilter& filter, const Image& source) {
    auto output = filter.outputImage();
    if (!output) return nullptr;
    auto pixels = renderOutput(*output, output->extent());
    if (!pixels) return nullptr;
    return Image::make(std::move(*pixels), source.scale(), source.orientation());
}

bool scalePixelSizes(ImageFilter& filter, double resolution) {
    // The vignette's radius is a share of the picture's half diagonal, and the median and the
    // colour filters have no lengths; only these keys measure pixels. Never destroyed: a
    // full-size render on the pool may read it while the process exits.
    static const auto& lengths = *new std::map<std::string, std::vector<const char*>>{
        {"CIGaussianBlur", {kCIInputRadiusKey}},
        {"CIUnsharpMask", {kCIInputRadiusKey}},
        {"CICrystallize", {kCIInputRadiusKey, kCIInputCenterKey}},
        {"CICMYKHalftone", {kCIInputWidthKey, kCIInputCenterKey}},
    };
    if (resolution == 1.0) return true;
    auto found = lengths.find(filter.name());
    if (found == lengths.end()) return true;
    for (const char* key : found->second) {
        auto value = filter.value(key);
        if (!value) continue;
        if (auto* number = std::get_if<double>(&*value)) *number *= resolution;
        if (auto* vector = std::get_if<FilterVector>(&*value))
            for (double& entry : *vector)
                entry *= resolution;
        if (!filter.setValue(key, std::move(*value)).ok()) return false;
    }
    return true;
}

} // namespace duet
