#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace duet {

class MixedPicture;

// Draws a mixed picture (a blend slider's frame) into `target` from its two ends, kept in
// the painter's format, straight onto the surface the painter paints on: the mix and the
// fade onto what is there in one pass, with no picture of the mix in between. False,
// drawing nothing, when the ends do not land one to one on the surface's pixels or the
// painter cannot be painted past (see surfaceTarget). `opaqueEnds` says both ends are
// opaque, so at full opacity the mix is written without reading what is there.
bool drawMixedOnSurface(QPainter& painter, const QRectF& target, const QImage& end0,
                        const QImage& end1, const MixedPicture& mixed, bool opaqueEnds);

} // namespace duet
