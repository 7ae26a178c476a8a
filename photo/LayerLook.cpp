#include "photo/LayerLook.h"

#include "photo/Adjustments.h"
#include "photo/BlendFilter.h"
#include "photo/FilterPipeline.h"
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

Error bandError(const char* what) {
    return Error{"LayerLook", 1, what};
}

// A filter's rows of the look, where it goes a band at a time.
std::optional<LayerLook::Rows> filterRows(std::shared_ptr<const ImageFilter> filter) {
    if (!filter) return std::nullopt;
    const std::optional<int> reach = filter->rowReach();
    if (!reach) return std::nullopt;
    return LayerLook::Rows{
        *reach,
        [filter](std::shared_ptr<const Bitmap> window, int first, int count) -> Result<Bitmap> {
            const int width = window->width();
            auto output = filter->outputOver(std::move(window));
            if (!output) return bandError("The look gives no picture with these settings");
            auto band = output->render(Rect(0, first, width, count));
            if (!band) return bandError("The look cannot render a band");
            return std::move(*band);
        }};
}

// A blend of the photo with itself (untinted: a tint is shaped by the whole picture) a row at
// a time: the very drawing blendImage does, on a picture one row high.
std::optional<LayerLook::Rows> selfBlendRows(int row, double alpha) {
    if (row < 0 || row >= BlendFilter::count || BlendFilter::tintColor(row)) return std::nullopt;
    auto blend = std::make_shared<const BlendFilter>();
    return LayerLook::Rows{0,
                           [blend, row, alpha](std::shared_ptr<const Bitmap> window, int first,
                                               int count) -> Result<Bitmap> {
                               const int n = window->width();
                               Bitmap out(n, count);
                               for (int y = 0; y < count; ++y) {
                                   Bitmap line(n, 1);
                                   std::memcpy(line.row(0), window->row(first + y), size_t(n) * 4);
                                   ImagePtr picture = Image::make(std::move(line));
                                   Canvas canvas(Bitmap(n, 1), 1.0);
                                   blend->drawBlend(canvas, *picture, *picture, row, alpha,
                                                    Rect(0, 0, n, 1));
                                   std::memcpy(out.row(y), canvas.bitmap().row(0), size_t(n) * 4);
                               }
                               return out;
                           }};
}

} // namespace

std::optional<LayerLook::Rows> LayerLook::rows(double resolution) const {
    switch (kind) {
    case Kind::Photo:
        return Rows{};
    case Kind::Filter:
        if (row == 0) return Rows{};
        return filterRows(catalogueFilter(row, resolution));
    case Kind::Sepia:
        return filterRows(sepiaFilter(value));
    case Kind::Adjustment:
        return filterRows(adjustmentFilter(row, value, resolution));
    case Kind::Blend:
        return selfBlendRows(row, value);
    case Kind::Halftone:
    case Kind::Crystallize:
        break;
    }
    return std::nullopt;
}

} // namespace duet
