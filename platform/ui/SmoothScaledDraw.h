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

} // namespace duet
