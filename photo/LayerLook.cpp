#include "photo/LayerLook.h"

#include "photo/Adjustments.h"
#include "photo/BlendFilter.h"
#include "photo/FilterPipeline.h"
#include "photo/RenderedFilter.h"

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

namespace {

std::optional<PixelOperation> ifPerPixel(PixelOperation operation) {
    if (!operation) return std::nullopt;
    return operation;
}

} // namespace

std::optional<PixelOperation> LayerLook::pixelOperation(double resolution) const {
    switch (kind) {
    case Kind::Photo:
        return PixelOperation();
    case Kind::Filter:
        if (row == 0) return PixelOperation();
        return ifPerPixel(pixelOperationOf(catalogueFilter(row, resolution)));
    case Kind::Sepia:
        return ifPerPixel(pixelOperationOf(sepiaFilter(value)));
    case Kind::Adjustment:
        return ifPerPixel(pixelOperationOf(adjustmentFilter(row, value, resolution)));
    case Kind::Blend:
    case Kind::Halftone:
    case Kind::Crystallize:
        break;
    }
    return std::nullopt;
}

} // namespace duet
