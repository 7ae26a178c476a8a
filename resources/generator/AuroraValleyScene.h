#pragma once

#include "resources/generator/SceneRenderer.h"

namespace duet::resgen {

// A winter night: curtains of aurora over dark peaks, a starry sky, and a snowy valley
// with spruces and a cabin whose window glows on the snow.
class AuroraValleyScene : public SceneRenderer {
public:
    explicit AuroraValleyScene(int width = 1200, int height = 1600);

protected:
    void paint(FloatCanvas& canvas) const override;
    FilmLook look() const override { return {.vignette = 0.3f, .grain = 0.012f, .seed = 4}; }
};

} // namespace duet::resgen
