#include "platform/ui/SurfaceTarget.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace duet {

namespace {

// A device edge as the painter rounds it: a pixel centre on a left or top edge is outside.
int roundedEdge(double v) {
    return int(std::floor(v + 0.5));
}

QRect pixelsOf(const QRectF& r) {
    return QRect(QPoint(roundedEdge(r.left()), roundedEdge(r.top())),
                 QPoint(roundedEdge(r.right()) - 1, roundedEdge(r.bottom()) - 1));
}

// The part of the device the painter may paint, when it is one rectangle.
std::optional<QRect> deviceClip(QPainter& painter, const QImage& device) {
    QRect clip = device.rect();
    const QRegion system = painter.paintEngine()->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() > 1) return std::nullopt;
        clip &= system.boundingRect();
    }
    if (painter.hasClipping()) {
        if (painter.clipRegion().rectCount() > 1) return std::nullopt;
        // The bounds in floating point: the clip region is in whole units of the painter's
        // scaled space, which would lose device pixels at its edges.
        clip &= pixelsOf(painter.deviceTransform().mapRect(painter.clipBoundingRect()));
    }
    return clip;
}

} // namespace

bool isSurfaceFormat(QImage::Format format) {
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
}

std::optional<SurfaceTarget> surfaceTarget(QPainter& painter, const QRectF& target) {
    QPaintDevice* surface = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform transform = painter.deviceTransform();
    if (!surface || surface->devType() != QInternal::Image ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0)
        return std::nullopt;
    auto* device = static_cast<QImage*>(surface);
    if (!isSurfaceFormat(device->format())) return std::nullopt;
    const std::optional<QRect> clip = deviceClip(painter, *device);
    if (!clip) return std::nullopt;
    SurfaceTarget t;
    t.placed = transform.mapRect(target);
    t.area = pixelsOf(t.placed) & *clip;
    t.opacity = uint32_t(std::lround(std::clamp(painter.opacity(), 0.0, 1.0) * 255));
    t.bits = device->bits(); // detaches now, if ever, not from the pool's threads
    t.stride = device->bytesPerLine();
    return t;
}

} // namespace duet
