#include "platform/ui/PixelForPixel.h"

#include "platform/ui/SurfaceTarget.h"

#include <QPainter>
#include <QTransform>
#include <cmath>

namespace duet {

namespace {

bool landsOneToOne(const QTransform& device, const QRectF& target, const QImage& picture) {
    const double ratio = picture.devicePixelRatio();
    return device.type() <= QTransform::TxScale && device.m11() == ratio &&
           device.m22() == ratio && picture.colorCount() == 0 &&
           isPictureSize(QRectF(QPointF(), target.size() * ratio), picture);
}

} // namespace

void drawPixelForPixel(QPainter& painter, const QRectF& target, const QImage& picture) {
    const QTransform device = painter.deviceTransform();
    if (!landsOneToOne(device, target, picture)) {
        painter.drawImage(target, picture);
        return;
    }
    const QPointF at = device.map(target.topLeft());
    // The same pixels at ratio 1, without copying them.
    const QImage pixels(picture.constBits(), picture.width(), picture.height(),
                        picture.bytesPerLine(), picture.format());
    painter.save();
    // A world transform that undoes the device's scale: the painter then works in device
    // pixels, and the clip set before stays where it was.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    painter.drawImage(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), pixels);
    painter.restore();
}

} // namespace duet
