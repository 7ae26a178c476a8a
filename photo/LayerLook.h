#pragma once

#include "platform/graphics/Image.h"
#include "platform/imaging/FilterDefinition.h"

#include <optional>

namespace duet {

// What the tools last made a layer show from its photo: the operation and its settings. The
// canvas works on view-sized photos; the saved picture replays each layer's look on the photo
// at its full size, so the look is kept as a recipe rather than as pixels.
struct LayerLook {
    enum class Kind { Photo, Blend, Filter, Sepia, Halftone, Crystallize, Adjustment };
    Kind kind = Kind::Photo;
    int row = 0;      // blend, filter or adjustment row
    double value = 0; // opacity of a blend, intensity, width, radius or adjustment value

    // The look made from `photo`, whose pixels are `resolution` times those of the photo the
    // settings were chosen on: lengths in pixels grow with it, and a blend is drawn at the
    // photo's own scale, one pixel for each of its pixels. Nothing when the operation yields
    // nothing.
    ImagePtr render(const ImagePtr& photo, double resolution) const;
    // The same look as an operation on runs of the photo's stored pixels, for looks that change
    // each pixel by itself alone (blends of the photo with itself among them): render() is
    // then the photo's rows passed through it (an empty operation for the photo as it is).
    // Nothing for looks that need a pixel's neighbours or place, tinted blends included.
    std::optional<PixelOperation> pixelOperation(double resolution) const;

    bool operator==(const LayerLook&) const = default;
};

} // namespace duet
