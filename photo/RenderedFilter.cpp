/*
 * Forms the two ends of a filter run: one function feeds stored pixels in, the other renders the
 * output and restores the source's scale and orientation.
 */
#include "photo/RenderedFilter.h"

#include "platform/imaging/FilterKeys.h"

namespace duet {

std::unique_ptr<ImageFilter> filterOnStoredPixels(const std::string& name,
                                                  const ImagePtr& picture) {
    if (!picture) return nullptr;
    auto filter = ImageFilter::named(name);
    auto stored = picture->bitmap();
    if (!filter || !stored) return nullptr;
    // Wrapping the bare bitmap leaves the photo's orientation out, so renderedLike can put it back
    // without turning the picture twice.
    if (!filter->setValue(kCIInputImageKey, Image::make(stored)).ok()) return nullptr;
    return filter;
}

ImagePtr renderedLike(const ImageFilter& filter, const Image& source) {
    auto output = filter.outputImage();
    if (!output) return nullptr;
    auto pixels = renderOutput(*output, output->extent());
    if (!pixels) return nullptr;
    return Image::make(std::move(*pixels), source.scale(), source.orientation());
}

} // namespace duet
