#include "photo/screens/MixedLayerDraw.h"

#include "photo/MixedPicture.h"
#include "platform/base/ParallelFor.h"
#include "platform/ui/PixelArithmetic.h"
#include "platform/ui/SurfaceTarget.h"

#include <cmath>
#include <vector>

namespace duet {

namespace {

// One rectangle of the surface: the ends' pixels under it mixed, and faded onto what is
// there unless they are opaque and unfaded.
void drawArea(const SurfaceTarget& surface, const QRect& area, QPoint origin, const QImage& end0,
              const QImage& end1, const MixedPicture& mixed, bool opaqueEnds) {
    const QPoint from = area.topLeft() - origin;
    const auto* p0 = end0.constScanLine(from.y()) + 4 * size_t(from.x());
    const auto* p1 = end1.constScanLine(from.y()) + 4 * size_t(from.x());
    const size_t stride0 = size_t(end0.bytesPerLine()), stride1 = size_t(end1.bytesPerLine());
    auto* out = reinterpret_cast<uint8_t*>(surface.row(area.top()) + area.left());
    const size_t rowBytes = 4 * size_t(area.width());
    if (opaqueEnds && surface.opacity == 255) {
        // Opaque and unfaded: the mix is what the surface shows.
        mixed.mixRows(p0, stride0, p1, stride1, out, size_t(surface.stride), rowBytes,
                      area.height());
        return;
    }
    constexpr int rowsPerTask = 32;
    parallelFor(0, area.height(), rowsPerTask, [&](int begin, int end) {
        std::vector<uint32_t> row(size_t(area.width()));
        for (int y = begin; y < end; ++y) {
            auto* mix = reinterpret_cast<uint8_t*>(row.data());
            mixed.mixRow(p0 + stride0 * size_t(y), p1 + stride1 * size_t(y), mix, rowBytes);
            pixels::blendRowOver(row.data(), surface.row(area.top() + y) + area.left(), row.size(),
                                 surface.opacity);
        }
    });
}

} // namespace

bool drawMixedOnSurface(QPainter& painter, const QRectF& target, const QImage& end0,
                        const QImage& end1, const MixedPicture& mixed, bool opaqueEnds) {
    if (end0.isNull() || end0.size() != end1.size() || end0.format() != end1.format() ||
        !isSurfaceFormat(end0.format()))
        return false;
    const std::optional<SurfaceTarget> surface = surfaceTarget(painter, target);
    if (!surface || !isPictureSize(surface->placed, end0)) return false;
    if (surface->opacity == 0) return true;
    // The ends' pixel under an area's top left: the areas start at the target's rounded
    // edge, or inside it where the clip cuts it. Only what the clip shows is mixed.
    const QPoint origin = roundedTopLeft(surface->placed);
    for (const QRect& area : surface->areas)
        drawArea(*surface, area, origin, end0, end1, mixed, opaqueEnds);
    return true;
}

} // namespace duet
