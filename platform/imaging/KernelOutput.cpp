#include "platform/imaging/KernelOutput.h"

#include <cmath>

namespace duet {

namespace {

// Twice the largest picture the decoders accept, leaving room for a blur's grown extent; a
// larger region is a caller's mistake and would only exhaust memory.
constexpr double maxRegionPixels = 200e6;

} // namespace

std::optional<Bitmap> KernelOutput::render(const Rect& region) const {
    if (isInfinite(region) || region.isEmpty()) return std::nullopt;
    Rect r = region.integral();
    if (r.width() * r.height() > maxRegionPixels || std::abs(r.x()) > maxRegionPixels ||
        std::abs(r.y()) > maxRegionPixels)
        return std::nullopt;
    const bool filled = fillsExtent_ && r.intersection(extent_.integral()) == r;
    Bitmap out = filled ? Bitmap::uninitialized(int(r.width()), int(r.height()))
                        : Bitmap(int(r.width()), int(r.height()));
    renderer_(out, int(r.x()), int(r.y()));
    return out;
}

} // namespace duet
