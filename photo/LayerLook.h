#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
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
    // The look as it goes a band of rows at a time: every row of it made from the photo's
    // stored rows within `reach` of it alone (the top and bottom rows repeated beyond), as
    // ImageFilter::rowReach says of a filter.
    struct Rows {
        int reach = 0;
        // Rows [first, first + count) of the look over `window`, a run of the photo's rows
        // holding their reach (cut at the photo's edges); nothing set for the photo as it is.
        std::function<Result<Bitmap>(std::shared_ptr<const Bitmap> window, int first, int count)>
            render;
    };
    // render()'s rows so, for the colour filters and adjustments, the blurs and the median,
    // and blends of the photo with itself; nothing for looks that need the whole picture or
    // a pixel's place (halftone, crystallize, vignette, the tinted blends).
    std::optional<Rows> rows(double resolution) const;

    bool operator==(const LayerLook&) const = default;
};

} // namespace duet
