#include "UiFixture.h"
#include "platform/ui/ImageConversion.h"
#include "platform/ui/ImageView.h"

#include <QImage>
#include <QPainter>

namespace duet::test {
namespace {

class ImageViewTest : public UiTest {};

// A 40 x 20 picture: red on the left half, blue on the right.
ImagePtr halfAndHalf() {
    QImage picture(40, 20, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(20, 0, 20, 20, Qt::blue);
    return fromQImage(picture);
}

QImage paintedAt(ImageView& view, double pixelRatio) {
    QImage target((QSizeF(view.size()) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(pixelRatio);
    target.fill(Qt::white);
    view.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
    return target;
}

TEST_F(ImageViewTest, PaintsItsPictureTheSameEachTimeInEveryContentMode) {
    ImageView view;
    view.resize(40, 40);
    view.setImage(halfAndHalf());
    struct Case {
        ContentMode mode;
        QPoint at;
        QColor expected;
    };
    const Case cases[] = {
        {ContentMode::ScaleToFill, {5, 35}, Qt::red},
        {ContentMode::AspectFit, {5, 5}, Qt::white}, // the band above the picture
        {ContentMode::AspectFit, {35, 20}, Qt::blue},
        {ContentMode::AspectFill, {2, 20}, Qt::red}, // the sides are cut off
        {ContentMode::AspectFill, {38, 20}, Qt::blue},
    };
    for (const Case& c : cases) {
        view.setContentMode(c.mode);
        // Painting twice draws from the copy made for this size the first time.
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_EQ(paintedAt(view, 1).pixelColor(c.at), c.expected)
                << "mode " << int(c.mode) << " pass " << pass;
    }
}

// A pinch changes the view's size every frame: each frame still shows the whole picture at
// that size.
TEST_F(ImageViewTest, AViewChangingSizeEveryFrameShowsThePictureAtEachSize) {
    ImageView view;
    view.setImage(halfAndHalf());
    for (int side = 40; side <= 52; side += 3) {
        view.resize(side, side);
        const QImage frame = paintedAt(view, 2);
        EXPECT_EQ(frame.pixelColor(2, 2 * side - 2), QColor(Qt::red)) << side;
        EXPECT_EQ(frame.pixelColor(2 * side - 2, 2), QColor(Qt::blue)) << side;
    }
}

} // namespace
} // namespace duet::test
