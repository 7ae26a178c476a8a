#pragma once

#include "resources/generator/SceneRenderer.h"

namespace duet::resgen {

// A still mountain lake at golden hour: wispy clouds, snow-capped peaks behind forested
// ridges that pale with distance, and their reflection broken by faint ripples.
class AlpineLakeScene : public SceneRenderer {
public:
    explicit AlpineLakeScene(int width = 1600, int height = 1200);

protected:
    void paint(FloatCanvas& canvas) const override;
};

} // namespace duet::resgen
