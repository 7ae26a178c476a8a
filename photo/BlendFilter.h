#pragma once

#include "platform/graphics/BlendMode.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace duet {

class Canvas;

// The editor's 18 blend tools, addressed by row: display name and blend mode.
class BlendFilter {
public:
    BlendFilter();

    std::vector<std::string> blendName;
    std::vector<BlendMode> blendMethod;

    static constexpr int count = 18;
    // Rows 4, 5, 12 and 13 blend over a tint of the picture rather than the picture itself.
    static std::optional<Color> tintColor(int index);

    // Draws base (or its tint, for the tinted rows) and then top over it in the row's blend
    // mode at opacity alpha, on a canvas of base's size in points at the given scale.
    // Nothing for a row outside 0...17 or a base without pixels.
    ImagePtr blendImage(const ImagePtr& base, const ImagePtr& top, int index, double alpha,
                        double scale) const;
    // Draws the same blend into `canvas` over `rect` (user space), on what the canvas holds
    // there: a picture that is drawn straight onto a transparent canvas needs no picture of
    // its own. False, with the canvas possibly half drawn, for what blendImage refuses.
    bool drawBlend(Canvas& canvas, const Image& base, const Image& top, int index, double alpha,
                   const Rect& rect) const;
    // The same at the current device's screen scale.
    ImagePtr blendImage(const ImagePtr& base, const ImagePtr& top, int index, double alpha) const;

    // The colour filled through the picture's alpha: an RGB bitmap of the picture's whole
    // points, scale 1. Components above 1 saturate.
    static ImagePtr tintImage(Color color, const Image& picture);
};

} // namespace duet
