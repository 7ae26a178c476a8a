#include "photo/LayerLook.h"

#include "photo/Adjustments.h"
#include "photo/BlendFilter.h"
#include "photo/FilterPipeline.h"

namespace duet {

ImagePtr LayerLook::render(const ImagePtr& photo, double resolution) const {
    if (!photo) return nullptr;
    switch (kind) {
    case Kind::Photo:
        return photo;
    case Kind::Blend:
        return BlendFilter().blendImage(photo, photo, row, value, photo->scale());
    case Kind::Filter:
        return applyFilter(row, photo, resolution);
    case Kind::Sepia:
        return applySepia(photo, value);
    case Kind::Halftone:
        return applyWidthFilter("CICMYKHalftone", photo, value, resolution);
    case Kind::Crystallize:
        return applyCrystallize(photo, value, resolution);
    case Kind::Adjustment:
        return adjustedImage(row, photo, value, resolution);
    }
    return nullptr;
}

} // namespace duet
