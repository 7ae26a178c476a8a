// A blend slider's frame drawn from its two ends straight onto the surface looks as the
// mix drawn by the painter does, faded, clipped or not; and where the ends do not land
// one to one on the surface's pixels, it is left to the painter.
#include "photo/MixedPicture.h"
#include "photo/screens/MixedLayerDraw.h"
#include "platform/ui/ImageConversion.h"

#include <QPainter>
#include <cstdlib>
#include <gtest/gtest.h>

namespace duet {
namespace {

ImagePtr end(int seed, int alpha) {
    Bitmap b(24, 18);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t((x * 11 + seed) * alpha / 255 % (alpha + 1));
            p[1] = uint8_t((y * 13 + seed) % (alpha + 1));
            p[2] = uint8_t((x * y + seed) % (alpha + 1));
            p[3] = uint8_t(alpha);
        }
    return Image::make(std::move(b), 2);
}

QImage onScreen(const ImagePtr& image) {
    return toQImage(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct Case {
    int alpha;         // of both ends
    double opacity;    // the painter's
    QPointF at;        // the target's top left in points, on a 2x surface
    QRegion clip;      // in points
    bool drawn;        // whether it lands one to one
    double width = 12; // of the target, in points (the ends are 24 pixels wide)
};

template <class Draw> QImage painted(const Case& c, Draw draw) {
    QImage surface(QSize(40, 32) * 2, QImage::Format_ARGB32_Premultiplied);
    surface.fill(QColor(20, 60, 200));
    surface.setDevicePixelRatio(2);
    QPainter painter(&surface);
    painter.setClipRegion(c.clip);
    painter.setOpacity(c.opacity);
    draw(painter, QRectF(c.at, QSizeF(c.width, 9)));
    return surface;
}

TEST(MixedLayerDrawTest, LooksAsTheMixDrawnByThePainter) {
    const Case cases[] = {
        {255, 1.0, {3, 2}, QRegion(0, 0, 40, 32), true},      // opaque: written as it is
        {255, 0.7, {4.5, 1.5}, QRegion(0, 0, 40, 32), true},  // faded, on whole device pixels
        {160, 1.0, {3, 2}, QRegion(5, 4, 6, 5), true},        // translucent and clipped
        {255, 1.0, {3.25, 2}, QRegion(0, 0, 40, 32), true},   // rounded to a device pixel
        {255, 1.0, {3, 2}, QRegion(0, 0, 40, 32), false, 13}, // stretched: the painter's
        {160, 0.6, {3, 2}, QRegion(0, 0, 40, 4) + QRegion(0, 7, 8, 20), true}, // two rectangles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        const ImagePtr at0 = end(0, c.alpha), at1 = end(90, c.alpha);
        const MixedPicture mixed(at0, at1, 0.35);
        const QImage q0 = onScreen(at0), q1 = onScreen(at1);
        bool drew = false;
        const QImage mine = painted(c, [&](QPainter& painter, QRectF target) {
            drew = drawMixedOnSurface(painter, target, q0, q1, mixed, c.alpha == 255);
        });
        EXPECT_EQ(drew, c.drawn);
        if (!drew) continue;
        const QImage picture = onScreen(MixedPicture::make(at0, at1, 0.35));
        const QImage theirs = painted(
            c, [&](QPainter& painter, QRectF target) { painter.drawImage(target, picture); });
        int most = 0;
        for (int y = 0; y < mine.height(); ++y)
            for (int x = 0; x < mine.width(); ++x)
                for (int shift : {0, 8, 16, 24})
                    most = std::max(most, std::abs(int((mine.pixel(x, y) >> shift) & 255) -
                                                   int((theirs.pixel(x, y) >> shift) & 255)));
        EXPECT_LE(most, 1);
    }
}

} // namespace
} // namespace duet
