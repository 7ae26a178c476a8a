#pragma once

#include "platform/base/Error.h"
#include "platform/imaging/FilterDefinition.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace duet {

// A filter made by name with its parameters set by key: the phone's image filter.
//
// A new filter holds its own defaults; the input image (kCIInputImageKey) starts empty.
// The output is lazy: nothing is computed until a region of it is rendered, and it keeps
// the parameters it was made with, so changing the filter afterwards leaves it alone.
class ImageFilter {
public:
    // Nothing for a name the registry does not know.
    static std::unique_ptr<ImageFilter> named(const std::string& name);

    const std::string& name() const { return definition_->name; }
    // The input image key and the parameter keys, in the filter's order.
    std::vector<std::string> inputKeys() const;

    // Every parameter back to the filter's default; the input image is kept.
    void setDefaults();
    // Fails for a key the filter does not have, a value of the wrong kind (a number for a
    // vector, a vector of the wrong length, ...) or one that is not finite. Numbers are held
    // to the parameter's range, beyond which the picture changes no further.
    Status setValue(const std::string& key, FilterValue value);
    std::optional<FilterValue> value(const std::string& key) const;

    // Nothing without an input image, for an input without pixels, or when the parameters
    // allow no output. A lazy input without bounds (see clampedToExtent) suits the per-pixel
    // filters only, whose output then has no bounds either; the others give nothing for it.
    std::shared_ptr<const ImageSource> outputImage() const;

    // For a filter that can go a band at a time (FilterDefinition::rowReach), how many input
    // rows above and below an output row make it, with the parameters now set; nothing for
    // the others.
    std::optional<int> rowReach() const;
    // The output with the parameters now set over these pixels (upright, premultiplied
    // RGBA), whatever the input image: a window of a picture's rows for a band of its output.
    std::shared_ptr<const ImageSource> outputOver(std::shared_ptr<const Bitmap> pixels) const;

    explicit ImageFilter(const FilterDefinition& definition);

private:
    const FilterParameter* parameter(const std::string& key) const;

    const FilterDefinition* definition_;
    FilterParameters values_;
    ImagePtr input_;
};

// Renders region (whole pixels) of a filter output; nothing for an empty or infinite region
// or one beyond the pixel limit (checkPixelLimit).
std::optional<Bitmap> renderOutput(const ImageSource& output, const Rect& region);

} // namespace duet
