// Pictures drawn pixel for pixel land where the painter would put them, with the same
// pixels; anything that does not land one to one is left to the painter.
#include "platform/ui/PixelForPixel.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace duet {
namespace {

QImage picture(QSize size, double ratio) {
    QImage p(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            p.setPixel(x, y, qRgba(x * 7 % 256, y * 11 % 256, (x + y) % 256, 255));
    p.setDevicePixelRatio(ratio);
    return p;
}

QImage canvas(double ratio) {
    QImage c(QSize(60, 48) * ratio, QImage::Format_ARGB32_Premultiplied);
    c.fill(Qt::white);
    c.setDevicePixelRatio(ratio);
    return c;
}

struct Case {
    double ratio;
    QRectF target;   // in points
    QPointF shift;   // the painter's own translation
};

TEST(PixelForPixelTest, DrawsWhatThePainterWouldDraw) {
    const Case cases[] = {
        {1, {3, 4, 20, 10}, {0, 0}},      // no pixel ratio
        {2, {3, 4, 20, 10}, {1, 2}},      // a whole-point shift on a 2x surface
        {3, {5, 1, 10, 8}, {0, 0}},       // the phone's 3x
        {3, {2, 3, 30, 24}, {1.5, 0}},    // stretched: the painter draws it
        {2, {3, 4, 20, 10}, {0.25, 0}},   // half a device pixel off: rounded the same way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " target " << c.target.x()
                                        << "," << c.target.y());
        const QImage p = picture((QSizeF(20, 10) * c.ratio).toSize(), c.ratio);
        QImage mine = canvas(c.ratio), theirs = canvas(c.ratio);
        {
            QPainter painter(&mine);
            painter.translate(c.shift);
            drawPixelForPixel(painter, c.target, p);
        }
        {
            QPainter painter(&theirs);
            painter.translate(c.shift);
            painter.drawImage(c.target, p);
        }
        EXPECT_EQ(mine, theirs);
    }
}

} // namespace
} // namespace duet
