#include "photo/LayerLook.h"

#include "photo/Adjustments.h"
#include "photo/BlendFilter.h"
#include "photo/FilterPipeline.h"
#include "photo/RenderedFilter.h"
#include "platform/graphics/Canvas.h"

#include <cstring>
#include <memory>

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

// A blend of the photo with itself (untinted: a tint is shaped by the whole picture) on one
// run of pixels at a time: the very drawing blendImage does, on a picture one row high.
PixelOperation selfBlend(int row, double alpha) {
    if (row < 0 || row >= BlendFilter::count || BlendFilter::tintColor(row)) return nullptr;
    auto blend = std::make_shared<const BlendFilter>();
    return [blend, row, alpha](const uint8_t* src, uint8_t* dst, int n) {
        Bitmap line(n, 1);
        std::memcpy(line.row(0), src, size_t(n) * 4);
        ImagePtr picture = Image::make(std::move(line));
        Canvas canvas(Bitmap(n, 1), 1.0);
        blend->drawBlend(canvas, *picture, *picture, row, alpha, Rect(0, 0, n, 1));
        std::memcpy(dst, canvas.bitmap().row(0), size_t(n) * 4);
    };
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
        return ifPerPixel(selfBlend(row, value));
    case Kind::Halftone:
    case Kind::Crystallize:
        break;
    }
    return std::nullopt;
}

} // namespace duet
