#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace duet {

// Draws a picture into `target` (in the painter's coordinates). When its pixels land one to
// one on the device's (the target is the picture's size at its pixel ratio, and the painter
// only scales by that ratio and moves), the rows are copied at the nearest device pixel:
// the painter takes a picture with a pixel ratio through its scaling code, which costs two
// to three times as much for the same pixels. Anything else is drawn as the painter does.
void drawPixelForPixel(QPainter& painter, const QRectF& target, const QImage& picture);

} // namespace duet
