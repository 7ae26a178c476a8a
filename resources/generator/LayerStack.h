#pragma once

#include "resources/generator/ColorMath.h"

namespace duet::resgen {

// Composites layers front to back for one pixel. Scenes add their nearest layer first and
// stop as soon as the pixel is covered, so the costly far layers are only shaded where
// they show.
class LayerStack {
public:
    // Adds a layer covering `coverage` of the pixel; shade() is called only when needed.
    template <typename Shade> void add(float coverage, Shade&& shade) {
        if (coverage <= 0 || covered()) return;
        color_ += shade() * (coverage * remaining_);
        remaining_ *= 1.0f - coverage;
    }
    bool covered() const { return remaining_ < 1.0f / 1024.0f; }
    // The final colour with whatever is left showing the background.
    template <typename Shade> Rgb over(Shade&& background) {
        return covered() ? color_ : color_ + background() * remaining_;
    }

private:
    Rgb color_;
    float remaining_ = 1;
};

} // namespace duet::resgen
