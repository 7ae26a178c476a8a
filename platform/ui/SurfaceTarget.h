#pragma once

#include <QImage>
#include <QRectF>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace duet {

// Where our own pixel kernels paint instead of a painter: the picture it paints on (a
// window surface's backing store, or a QImage), the target in its pixels, and the pixels
// the painter itself would fill there.
struct SurfaceTarget {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    QRectF placed; // the target in device pixels
    // The pixels it covers inside the clip, edges rounded as the painter does: one
    // rectangle per rectangle of the clip, none empty.
    std::vector<QRect> areas;
    std::vector<QRect> clip; // the device rectangles the painter may paint
    uint32_t opacity = 255;  // the painter's

    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(bits + stride * y); }
};

// The window surfaces' 32-bit formats, the ones our kernels read and write.
bool isSurfaceFormat(QImage::Format format);

// A device edge as the painter rounds it: a pixel centre on a left or top edge is outside.
int roundedEdge(double v);
// The device pixel a rectangle's top left falls on, rounded as the painter rounds it.
QPoint roundedTopLeft(const QRectF& r);
// Whether a rectangle in device pixels is the picture's size, so its pixels land one to
// one on the device's.
bool isPictureSize(const QRectF& placed, const QImage& picture);

// Nothing unless the painter paints on a picture in those formats, source-over, only
// scaling and moving.
std::optional<SurfaceTarget> surfaceTarget(QPainter& painter, const QRectF& target);

} // namespace duet
