#pragma once

#include "platform/base/Geometry.h"
#include "platform/media/YuvFrame.h"

#include <vector>

namespace duet {

// One source frame to draw: its transform maps the frame's pixel coordinates (origin top
// left, y down) into output pixel coordinates.
struct CompositorLayer {
    const YuvFrame* frame = nullptr;
    AffineTransform transform;
    double opacity = 1;
};

// Draws layers bottom to top onto opaque black, each source-over with its opacity. A layer
// covers only the output pixels whose centres its transformed frame covers; it is sampled
// bilinearly, so whole-pixel placements copy pixels exactly.
class Compositor {
public:
    static YuvFrame compose(int width, int height, const std::vector<CompositorLayer>& bottomToTop);
    // Draws one layer into an existing frame.
    static void draw(YuvFrame& target, const CompositorLayer& layer);
    // Whether drawing the layer gives exactly its frame, whatever the target held: a frame of
    // the target's size, placed as it is and fully opaque.
    static bool coversWhole(const YuvFrame& target, const CompositorLayer& layer);
};

} // namespace duet
