#pragma once

#include "resources/generator/SceneRenderer.h"

namespace duet::resgen {

// The sun touching a calm sea: banded clouds lit from below, a rocky headland, and a path
// of glitter on the waves leading to the viewer.
class OceanSunsetScene : public SceneRenderer {
public:
    explicit OceanSunsetScene(int width = 1600, int height = 1200);

protected:
    void paint(FloatCanvas& canvas) const override;
};

} // namespace duet::resgen
