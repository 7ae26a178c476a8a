#pragma once

#include "resources/generator/SceneRenderer.h"

namespace duet::resgen {

// The editor's sample picture: a striped hot-air balloon over a patchwork of fields. It is
// meant to show what a blend mode or filter does, so it packs saturated colours, deep
// shadows, bright highlights and fine detail into a small square.
class HotAirBalloonScene : public SceneRenderer {
public:
    explicit HotAirBalloonScene(int width = 300, int height = 300);

protected:
    void paint(FloatCanvas& canvas) const override;
    FilmLook look() const override { return {.vignette = 0.15f, .grain = 0.004f, .seed = 8}; }
    int supersampling() const override { return 3; }
};

} // namespace duet::resgen
