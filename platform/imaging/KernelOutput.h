#pragma once

#include "platform/graphics/Image.h"

#include <functional>
#include <optional>

namespace duet {

// Fills `out` with the output pixels whose top-left corner sits at (x0, y0) in the
// output's coordinates; `out` arrives transparent.
using RegionRenderer = std::function<void(Bitmap& out, int x0, int y0)>;

// A filter output: an extent and the kernel that renders any region of it.
class KernelOutput : public ImageSource {
public:
    // A renderer that writes every pixel of any region inside the extent says so with
    // `fillsExtent`: such a region's buffer is not cleared first, which for a picture of a
    // phone's screen is a pass over fresh pages on every slider frame.
    KernelOutput(Rect extent, RegionRenderer renderer, bool fillsExtent = false)
        : extent_(extent), renderer_(std::move(renderer)), fillsExtent_(fillsExtent) {}

    Rect extent() const override { return extent_; }
    // Pixels outside the extent stay transparent. Nothing for a region too large to hold.
    std::optional<Bitmap> render(const Rect& region) const override;
    // Renders into pixels the caller already holds (which must start transparent), the region
    // being out's size at (x0, y0): lets a caller reuse one buffer for many renders.
    void renderInto(Bitmap& out, int x0, int y0) const { renderer_(out, x0, y0); }

private:
    Rect extent_;
    RegionRenderer renderer_;
    bool fillsExtent_;
};

// The input rectangle of a filter whose output covers its input exactly.
inline Rect extentOf(const Bitmap& input) {
    return Rect(0, 0, input.width(), input.height());
}

} // namespace duet
