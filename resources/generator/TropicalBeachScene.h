#pragma once

#include "resources/generator/SceneRenderer.h"

namespace duet::resgen {

// A sunny tropical shore: cumulus over a turquoise lagoon, lines of surf, wet and dry sand,
// and a leaning coconut palm framing the view.
class TropicalBeachScene : public SceneRenderer {
public:
    explicit TropicalBeachScene(int width = 1200, int height = 1600);

protected:
    void paint(FloatCanvas& canvas) const override;
    FilmLook look() const override { return {.vignette = 0.2f, .grain = 0.009f, .seed = 6}; }
};

} // namespace duet::resgen
