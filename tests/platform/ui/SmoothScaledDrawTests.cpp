// Pictures stretched smoothly by our kernel look as the painter's own filtered drawing
// does, whichever vector units run it, and what the kernel does not take is the painter's.
#include "platform/graphics/VectorUnits.h"
#include "platform/ui/SmoothScaledDraw.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <gtest/gtest.h>

namespace duet {
namespace {

QImage picture(QSize size, QImage::Format format, int alpha) {
    QImage p(size, QImage::Format_ARGB32);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            p.setPixel(x, y, qRgba(x * 23 % 256, y * 41 % 256, (x * y) % 256, alpha));
    return p.convertToFormat(format);
}

QImage canvas(QSize size) {
    QImage c(size, QImage::Format_ARGB32_Premultiplied);
    c.fill(QColor(30, 200, 90));
    return c;
}

// Draws with `draw` through a painter set up as a canvas paints a zoomed layer: clipped
// to the canvas, then moved and scaled.
template <class Draw>
QImage painted(QRectF target, double opacity, double scale, QRect clip, Draw draw) {
    QImage c = canvas(QSize(96, 80));
    QPainter painter(&c);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(clip);
    painter.translate(3, 2);
    painter.scale(scale, scale);
    painter.setOpacity(opacity);
    draw(painter, target);
    return c;
}

int mostDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

struct Case {
    QImage::Format format;
    int alpha;
    QRectF target; // in points, the painter moved by (3, 2) and scaled
    double opacity;
    double scale = 1;
};

TEST(SmoothScaledDrawTest, LooksAsThePainterDrawsItOnEveryVectorPath) {
    const Case cases[] = {
        {QImage::Format_RGB32, 255, {4.5, 3.25, 70.4, 61.3}, 1.0},             // zoomed, opaque
        {QImage::Format_RGB32, 255, {-10, -6, 120, 100}, 0.7},                 // past the edges
        {QImage::Format_ARGB32_Premultiplied, 140, {2.5, 1.5, 52, 39}, 0.85},  // translucent
        {QImage::Format_ARGB32_Premultiplied, 255, {1.4, 0.6, 44, 33.5}, 1.0}, // off the pixels
        {QImage::Format_RGB32, 255, {-4, -3, 52, 40}, 0.7, 1.37}, // the clip's edges scaled
    };
    const QRect clip(0, 0, 90, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x() << "," << c.target.y() << " opacity "
                                        << c.opacity);
        const QImage p = picture(QSize(40, 30), c.format, c.alpha);
        const QImage theirs = painted(c.target, c.opacity, c.scale, clip, [&](QPainter& painter, QRectF t) {
            painter.drawImage(t, p);
        });
        const QImage vector = painted(c.target, c.opacity, c.scale, clip, [&](QPainter& painter, QRectF t) {
            drawScaledSmoothly(painter, t, p);
        });
        QImage plain;
        {
            VectorUnitsCeiling none(VectorUnits::plain);
            plain = painted(c.target, c.opacity, c.scale, clip, [&](QPainter& painter, QRectF t) {
                drawScaledSmoothly(painter, t, p);
            });
        }
        EXPECT_EQ(vector, plain);
        EXPECT_LE(mostDifference(vector, theirs), 3);
        // Nothing outside the clip is touched.
        EXPECT_EQ(vector.pixel(93, 77), canvas(QSize(1, 1)).pixel(0, 0));
    }
}

// A stretched picture over an opaque one beneath it, both drawn in one pass, looks as the
// two drawn by the painter one after the other; where the stretched one reaches past the
// one beneath, it is left to the painter.
TEST(SmoothScaledDrawTest, APictureBeneathIsDrawnInTheSamePass) {
    const QImage beneath = picture(QSize(80, 64), QImage::Format_RGB32, 255);
    struct Over {
        QImage::Format format;
        int alpha;
        double opacity;
        QRectF target; // in points, beneath sits at (4, 6) at its size
        bool drawn;
    } cases[] = {
        {QImage::Format_RGB32, 255, 0.7, {10.5, 12.25, 50, 40}, true},
        {QImage::Format_ARGB32_Premultiplied, 150, 1.0, {5, 7, 60, 50}, true},
        {QImage::Format_RGB32, 255, 1.0, {2, 7, 60, 50}, false}, // past the left edge
    };
    for (const Over& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x() << "," << c.target.y());
        const QImage p = picture(QSize(40, 30), c.format, c.alpha);
        QImage mine = canvas(QSize(96, 80)), theirs = canvas(QSize(96, 80));
        bool drawn = false;
        {
            QPainter painter(&mine);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(c.opacity);
            drawn = drawScaledSmoothlyOver(painter, c.target, p, QRectF(4, 6, 80, 64), beneath);
        }
        EXPECT_EQ(drawn, c.drawn);
        if (!drawn) {
            EXPECT_EQ(mine, canvas(QSize(96, 80))) << "nothing drawn";
            continue;
        }
        {
            QPainter painter(&theirs);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QPointF(4, 6), beneath);
            painter.setOpacity(c.opacity);
            painter.drawImage(c.target, p);
        }
        EXPECT_LE(mostDifference(mine, theirs), 3);
    }
}

TEST(SmoothScaledDrawTest, ShrunkOrTurnedPicturesAreThePaintersToDraw) {
    const QImage p = picture(QSize(40, 30), QImage::Format_RGB32, 255);
    auto both = [&](auto setUp) {
        QImage mine = canvas(QSize(64, 64)), theirs = canvas(QSize(64, 64));
        for (auto [image, ours] : {std::pair{&mine, true}, std::pair{&theirs, false}}) {
            QPainter painter(image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRectF target = setUp(painter);
            if (ours)
                drawScaledSmoothly(painter, target, p);
            else
                painter.drawImage(target, p);
        }
        return mine == theirs;
    };
    EXPECT_TRUE(both([](QPainter&) { return QRectF(2, 2, 20, 15); }));     // shrunk
    EXPECT_TRUE(both([](QPainter&) { return QRectF(2.5, 1.5, 40, 30); })); // at its size
    EXPECT_TRUE(both([](QPainter& painter) {                             // turned
        painter.rotate(10);
        return QRectF(10, 0, 45, 34);
    }));
    EXPECT_TRUE(both([](QPainter& painter) { // a clip of two rectangles
        painter.setClipRegion(QRegion(0, 0, 20, 20) + QRegion(30, 30, 20, 20));
        return QRectF(1.5, 1.5, 50, 40);
    }));
}

} // namespace
} // namespace duet
