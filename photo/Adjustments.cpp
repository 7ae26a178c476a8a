#include "photo/Adjustments.h"

#include "photo/RenderedFilter.h"
#include "platform/imaging/FilterKeys.h"

namespace duet {

namespace {

struct AdjustmentRecipe {
    const char* filterName;
    // Sets the row's parameters on a filter that holds its defaults.
    bool (*configure)(ImageFilter&, double);
};

bool set(ImageFilter& f, const char* key, FilterValue v) {
    return f.setValue(key, std::move(v)).ok();
}

// The rows of the adjustment table, in catalogue order: constant data, with nothing to destroy
// at exit while a full-size render on the pool may still read it.
const AdjustmentRecipe& recipe(int row) {
    static constexpr AdjustmentRecipe recipes[] = {
        {"CIColorControls",
         [](ImageFilter& f, double v) { return set(f, kCIInputBrightnessKey, v); }},
        {"CIColorControls",
         [](ImageFilter& f, double v) { return set(f, kCIInputContrastKey, v); }},
        {"CIExposureAdjust", [](ImageFilter& f, double v) { return set(f, kCIInputEVKey, v); }},
        {"CITemperatureAndTint",
         [](ImageFilter& f, double v) {
             return set(f, "inputNeutral", FilterVector{6500 + v, 500}) &&
                    set(f, "inputTargetNeutral", FilterVector{1000, 630});
         }},
        {"CIUnsharpMask",
         [](ImageFilter& f, double v) {
             f.setDefaults();
             return set(f, kCIInputIntensityKey, v) && set(f, kCIInputRadiusKey, 7.0);
         }},
        {"CIColorControls",
         [](ImageFilter& f, double v) { return set(f, kCIInputSaturationKey, v); }},
        {"CIHueAdjust",
         [](ImageFilter& f, double v) {
             f.setDefaults();
             return set(f, kCIInputAngleKey, v);
         }},
        {"CIVignette",
         [](ImageFilter& f, double v) {
             f.setDefaults();
             return set(f, kCIInputIntensityKey, -7.0) && set(f, kCIInputRadiusKey, v);
         }},
    };
    return recipes[row];
}

} // namespace

std::unique_ptr<ImageFilter> adjustmentFilter(int row, double value, double resolution) {
    if (row < 0 || row > 7) return nullptr;
    const AdjustmentRecipe& r = recipe(row);
    auto filter = ImageFilter::named(r.filterName);
    if (!filter || !r.configure(*filter, value) || !scalePixelSizes(*filter, resolution))
        return nullptr;
    return filter;
}

ImagePtr adjustedImage(int row, const ImagePtr& picture, double value, double resolution) {
    return renderedOn(adjustmentFilter(row, value, resolution), picture);
}

void applyAdjustment(int row, Layer& target, const ImagePtr& picture, double value) {
    if (auto image = adjustedImage(row, picture, value)) target.setImage(image);
}

void applyBrightness(Layer& target, const ImagePtr& picture, double value) {
    applyAdjustment(0, target, picture, value);
}
void applyContrast(Layer& target, const ImagePtr& picture, double value) {
    applyAdjustment(1, target, picture, value);
}
void applyExposure(Layer& target, const ImagePtr& picture, double value) {
    applyAdjustment(2, target, picture, value);
}
void applyWarmth(Layer& target, const ImagePtr& picture, double value) {
    applyAdjustment(3, target, picture, value);
}
void applySharpness(Layer& target, const ImagePtr& picture, double value) {
    applyAdjustment(4, target, picture, value);
}
void applySaturation(Layer& target, const ImagePtr& picture, double value) {
    applyAdjustment(5, target, picture, value);
}
void applyHue(Layer& target, const ImagePtr& picture, double value) {
    applyAdjustment(6, target, picture, value);
}
void applyVignette(Layer& target, const ImagePtr& picture, double value) {
    applyAdjustment(7, target, picture, value);
}

} // namespace duet
