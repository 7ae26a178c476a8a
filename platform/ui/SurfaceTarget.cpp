/*
 * Decides whether a painter's state is simple enough for pixels to be written straight into its
 * image, and if so works out where. The target is mapped to device pixels, rounded to whole ones
 * and cut by the system clip and the painter's own clip. The result holds a raw pointer into the
 * image, so it is usable only while that image lives and keeps its buffer.
 */
#include "platform/ui/SurfaceTarget.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace duet {

namespace {

QRect pixelsOf(const QRectF& r) {
    // These QRect corners are inclusive, hence the minus one: edges 10.2 and 12.7 round to 10 and
    // 13, giving pixels 10 to 12.
    return QRect(QPoint(roundedEdge(r.left()), roundedEdge(r.top())),
                 QPoint(roundedEdge(r.right()) - 1, roundedEdge(r.bottom()) - 1));
}

// The rectangles of the device the painter may paint.
std::vector<QRect> deviceClip(QPainter& painter, const QImage& device) {
    std::vector<QRect> clip;
    const QRegion system = painter.paintEngine()->systemClip();
    // An empty system clip means no restriction, so the whole device is open.
    if (system.isEmpty())
        clip.push_back(device.rect());
    else
        for (const QRect& r : system)
            clip.push_back(r & device.rect());
    if (!painter.hasClipping()) return clip;
    const QTransform transform = painter.deviceTransform();
    const QRegion set = painter.clipRegion();
    std::vector<QRect> allowed;
    // One rectangle's bounds in floating point: the clip region is in whole units of the
    // painter's scaled space, which would lose device pixels at its edges.
    if (set.rectCount() == 1)
        allowed.push_back(pixelsOf(transform.mapRect(painter.clipBoundingRect())));
    else
        for (const QRect& r : set)
            allowed.push_back(pixelsOf(transform.mapRect(QRectF(r))));
    // A clip that misses the device leaves this empty, so nothing is painted; a painter without
    // clipping has already returned above.
    std::vector<QRect> both;
    for (const QRect& a : clip)
        for (const QRect& b : allowed)
            if (const QRect r = a & b; !r.isEmpty()) both.push_back(r);
    return both;
}

} // namespace

int roundedEdge(double v) {
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::lround would
    // give -3.
    return int(std::floor(v + 0.5));
}

QPoint roundedTopLeft(const QRectF& r) {
    return QPoint(roundedEdge(r.left()), roundedEdge(r.top()));
}

bool isPictureSize(const QRectF& placed, const QImage& picture) {
    constexpr double tolerance = 1e-3;
    return std::abs(placed.width() - picture.width()) < tolerance &&
           std::abs(placed.height() - picture.height()) < tolerance;
}

bool isSurfaceFormat(QImage::Format format) {
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
}

std::optional<SurfaceTarget> surfaceTarget(QPainter& painter, const QRectF& target) {
    QPaintDevice* surface = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform transform = painter.deviceTransform();
    // Transform types are ordered, so anything above TxScale rotates, shears or projects; the sign
    // tests turn away mirrored drawing. The device type must be checked before the cast to QImage
    // below.
    if (!surface || surface->devType() != QInternal::Image ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0)
        return std::nullopt;
    auto* device = static_cast<QImage*>(surface);
    if (!isSurfaceFormat(device->format())) return std::nullopt;
    SurfaceTarget t;
    t.placed = transform.mapRect(target);
    const QRect covered = pixelsOf(t.placed);
    t.clip = deviceClip(painter, *device);
    for (const QRect& clip : t.clip)
        if (const QRect r = covered & clip; !r.isEmpty()) t.areas.push_back(r);
    t.opacity = uint32_t(std::lround(std::clamp(painter.opacity(), 0.0, 1.0) * 255));
    t.bits = device->bits(); // detaches now, if ever, not from the pool's threads
    t.stride = device->bytesPerLine();
    return t;
}

} // namespace duet
