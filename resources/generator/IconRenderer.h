#pragma once

#include "platform/graphics/Bitmap.h"
#include "resources/generator/ColorMath.h"

#include <functional>

namespace duet::resgen {

// The app's flat glyph icons, drawn from signed distances so every edge is a one-pixel
// ramp. They share one stroke width and corner radius at the 96-pixel design size and
// scale with the requested size.
class IconRenderer {
public:
    explicit IconRenderer(int size = 96);

    // A plus in a rounded square outline, white.
    Bitmap add() const;
    // Placeholder for the first slot: a landscape photo with one layer stacked behind it.
    Bitmap photoBackground() const;
    // Placeholder for the second slot: the same glyph with the front layer highlighted.
    Bitmap photoForeground() const;
    // The app's icon: two overlapping discs, one per picture, blended where they meet, on a
    // rounded square with a warm-to-cool gradient.
    Bitmap appIcon() const;

private:
    struct Ink {
        Rgb color;
        float alpha;
    };
    // Calls ink(x, y) in design units (0..96) for each pixel centre and stores the result
    // premultiplied; ink returns straight colour and coverage.
    Bitmap draw(const std::function<Ink(float, float)>& ink) const;
    Bitmap photo(bool highlightFront) const;

    int size_;
};

} // namespace duet::resgen
