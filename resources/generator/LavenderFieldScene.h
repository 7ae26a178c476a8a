#pragma once

#include "resources/generator/SceneRenderer.h"

namespace duet::resgen {

// Rows of lavender running to the horizon at sunset, with a lone tree on the far rise and
// warm light raking across the flower heads.
class LavenderFieldScene : public SceneRenderer {
public:
    explicit LavenderFieldScene(int width = 1600, int height = 1200);

protected:
    void paint(FloatCanvas& canvas) const override;
};

} // namespace duet::resgen
