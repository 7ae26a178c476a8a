#pragma once

#include "resources/generator/SceneRenderer.h"

namespace duet::resgen {

// Morning fog in a spruce forest on a hillside: rows of trees fade into the mist with
// distance while shafts of sunlight fall through from the upper right.
class MistyForestScene : public SceneRenderer {
public:
    explicit MistyForestScene(int width = 1200, int height = 1600);

protected:
    void paint(FloatCanvas& canvas) const override;
    FilmLook look() const override { return {.vignette = 0.28f, .grain = 0.011f, .seed = 5}; }
};

} // namespace duet::resgen
