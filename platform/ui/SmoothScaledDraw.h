#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace duet {

// Draws a picture stretched over `target` (in the painter's coordinates), filtered
// bilinearly, source-over at the painter's opacity: what the painter does with smooth
// picture transforms on. When the painter only scales and moves, paints on a picture in
// the window surfaces' 32-bit formats and clips to one rectangle, and the picture is
// enlarged, the pixels are made by our own kernel, split over the
// pool: a zoomed photo filling the canvas is most of a pinch frame in the painter's own
// filtered path. Anything else is drawn by the painter.
void drawScaledSmoothly(QPainter& painter, const QRectF& target, const QImage& picture);

// The same over another picture drawn beneath it in the same pass: `beneath`, opaque and
// landing one to one on the surface at `beneathInDevice` (device pixels), is painted
// wherever the clip allows and the stretched picture blended over it, so the surface is
// written once and never read. For a translucent layer over an opaque one this saves a
// whole copy of the lower picture. False, drawing nothing, unless our kernel takes the
// stretched picture and it lies within the picture beneath.
bool drawScaledSmoothlyOver(QPainter& painter, const QRectF& target, const QImage& picture,
                            const QRectF& beneathInDevice, const QImage& beneath);

} // namespace duet
