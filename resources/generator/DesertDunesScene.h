#pragma once

#include "resources/generator/SceneRenderer.h"

namespace duet::resgen {

// Sand dunes in late-afternoon light under a deep sky with a pale moon: sharp crests
// split each dune into a glowing windward face and a shadowed slip face.
class DesertDunesScene : public SceneRenderer {
public:
    explicit DesertDunesScene(int width = 1600, int height = 1200);

protected:
    void paint(FloatCanvas& canvas) const override;
};

} // namespace duet::resgen
