#include "platform/imaging/ImageFilter.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/FilterRegistry.h"
#include "platform/imaging/PixelFilter.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {

Error filterError(int code, const std::string& description) {
    return Error{"ImageFilter", code, description};
}

// Numbers, alone or in a vector, held to the parameter's range; false for one that is not
// finite, which has no nearest value in the range.
bool clampNumbers(FilterValue& value, const FilterRange& range) {
    // The finite test has to come first, as std::clamp hands a NaN back unchanged. With a range of
    // 0 to 1, 1.7 becomes 1 and -0.2 becomes 0, while an infinity is refused rather than held to
    // an end.
    auto clampOne = [&range](double& x) {
        if (!std::isfinite(x)) return false;
        x = std::clamp(x, range.minimum, range.maximum);
        return true;
    };
    if (auto n = std::get_if<double>(&value)) return clampOne(*n);
    if (auto v = std::get_if<FilterVector>(&value))
        return std::all_of(v->begin(), v->end(), clampOne);
    return true;
}

} // namespace

std::unique_ptr<ImageFilter> ImageFilter::named(const std::string& name) {
    const FilterDefinition* d = FilterRegistry::shared().definition(name);
    if (!d) return nullptr;
    return std::make_unique<ImageFilter>(*d);
}

// Only a pointer to the definition is kept, so the definition must outlive the filter.
ImageFilter::ImageFilter(const FilterDefinition& definition) : definition_(&definition) {
    setDefaults();
}

std::vector<std::string> ImageFilter::inputKeys() const {
    std::vector<std::string> keys{kCIInputImageKey};
    for (const auto& p : definition_->parameters)
        keys.push_back(p.key);
    return keys;
}

void ImageFilter::setDefaults() {
    for (const auto& p : definition_->parameters)
        values_.set(p.key, p.defaultValue);
}

const FilterParameter* ImageFilter::parameter(const std::string& key) const {
    for (const auto& p : definition_->parameters)
        if (p.key == key) return &p;
    return nullptr;
}

Status ImageFilter::setValue(const std::string& key, FilterValue value) {
    if (key == kCIInputImageKey) {
        // A null image is of the right kind and is accepted: it empties the input, after which
        // outputImage gives nothing.
        auto image = std::get_if<ImagePtr>(&value);
        if (!image) return filterError(2, key + " of " + name() + " takes an image");
        input_ = *image;
        return success();
    }
    const FilterParameter* p = parameter(key);
    if (!p) return filterError(1, name() + " has no parameter " + key);
    // The default value doubles as the parameter's type: both variants must hold the same
    // alternative, which also makes the std::get below sure to find a vector.
    if (value.index() != p->defaultValue.index())
        return filterError(2, key + " of " + name() + " takes another kind of value");
    if (auto v = std::get_if<FilterVector>(&value)) {
        size_t want = std::get<FilterVector>(p->defaultValue).size();
        if (v->size() != want)
            return filterError(2, key + " of " + name() + " takes a vector of " +
                                      std::to_string(want) + " numbers");
    }
    // Clamping works on this call's own copy, so a vector refused halfway through leaves the
    // stored value as it was.
    if (!clampNumbers(value, p->range))
        return filterError(2, key + " of " + name() + " must be made of finite numbers");
    values_.set(key, std::move(value));
    return success();
}

std::optional<FilterValue> ImageFilter::value(const std::string& key) const {
    if (key == kCIInputImageKey) {
        if (!input_) return std::nullopt;
        return FilterValue{input_};
    }
    if (const FilterValue* v = values_.find(key)) return *v;
    return std::nullopt;
}

std::shared_ptr<const ImageSource> ImageFilter::outputImage() const {
    if (!input_) return nullptr;
    if (input_->isLazy() && isInfinite(input_->source()->extent())) {
        // Without bounds there are no pixels to hand a kernel; a per-pixel filter renders
        // whatever region of its input is asked for, so it alone can take such an input.
        if (!definition_->makePixelOperation) return nullptr;
        PixelOperation operation = definition_->makePixelOperation(values_);
        if (!operation) return nullptr;
        return pixelOperationOutput(input_->source(), std::move(operation));
    }
    auto pixels = input_->uprightBitmap();
    if (!pixels || pixels->isEmpty()) return nullptr;
    if (pixels->format() != PixelFormat::RGBA8Premultiplied)
        pixels = std::make_shared<const Bitmap>(pixels->toRGBA());
    return outputOver(std::move(pixels));
}

std::optional<int> ImageFilter::rowReach() const {
    if (!definition_->rowReach) return std::nullopt;
    return definition_->rowReach(values_);
}

std::shared_ptr<const ImageSource>
ImageFilter::outputOver(std::shared_ptr<const Bitmap> pixels) const {
    return definition_->makeOutput(std::move(pixels), values_);
}

std::optional<Bitmap> renderOutput(const ImageSource& output, const Rect& region) {
    // Infinite regions are turned away before any rounding, and the limit is then tested on the
    // rounded size, the one really rendered.
    if (isInfinite(region) || region.isEmpty()) return std::nullopt;
    Rect pixels = region.integral();
    if (!checkPixelLimit(pixels.width(), pixels.height())) return std::nullopt;
    return output.render(pixels);
}

} // namespace duet
