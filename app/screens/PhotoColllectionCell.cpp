#include "app/screens/PhotoColllectionCell.h"

#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/ImageConversion.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewLayer.h"

#include <QPainter>
#include <QPolygonF>

namespace duet::app {

namespace {
constexpr double tileRadius = 12;
constexpr int playMarkSide = 34;

// A white triangle on a dark translucent disc, drawn once at the screen's density.
ImagePtr playMark() {
    // The static is filled on the first call, so all cells share one image, drawn at the scale the
    // device profile had then.
    static const ImagePtr mark = [] {
        const double scale = DeviceProfile::current().scale;
        // The bitmap is sized in pixels but drawn in points through painter.scale: at scale 3 it
        // is 102 pixels wide, and passing the scale to fromQImage keeps it 34 points.
        QImage picture(QSize(playMarkSide, playMarkSide) * scale,
                       QImage::Format_RGBA8888_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 110));
        painter.drawEllipse(QRectF(0, 0, playMarkSide, playMarkSide));
        painter.setBrush(Qt::white);
        const double s = playMarkSide;
        painter.drawPolygon(QPolygonF(
            {QPointF(s * 0.4, s * 0.28), QPointF(s * 0.4, s * 0.72), QPointF(s * 0.74, s * 0.5)}));
        // Painting has to end before the bitmap is converted.
        painter.end();
        return fromQImage(picture, scale);
    }();
    return mark;
}

} // namespace

PhotoColllectionCell::PhotoColllectionCell(QWidget* parent) : CollectionViewCell(parent) {
    imageView = new ImageView(this);
    imageView->setObjectName("imageView");
    imageView->setAccessibleDescription("imageView");
    imageView->setContentMode(ContentMode::AspectFill);
    ViewLayer::of(imageView).setCornerRadius(tileRadius);
    ViewLayer::of(imageView).setClipsToBounds(true);
    ViewLayer::of(imageView).setBackgroundColor(QColor(229, 229, 234));
    playImageView = new ImageView(this);
    playImageView->setObjectName("playImageView");
    playImageView->setAccessibleDescription("playImageView");
    playImageView->setAccessibleName("Video");
    playImageView->setImage(playMark());
    playImageView->hide();
}

void PhotoColllectionCell::resizeEvent(QResizeEvent*) {
    imageView->setGeometry(rect());
    // Centres the mark: a tile 120 wide puts it at (120 - 34) / 2 = 43.
    playImageView->setGeometry((width() - playMarkSide) / 2, (height() - playMarkSide) / 2,
                               playMarkSide, playMarkSide);
}

void PhotoColllectionCell::prepareForReuse() {
    imageView->setImage(nullptr);
    unsplashphoto = {};
    // A reused cell may have shown a movie, and its mark would otherwise stay on a photo.
    playImageView->hide();
}

void PhotoColllectionCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    ViewLayer::of(imageView).setBorder(selected ? 3 : 0, QColor(0, 98, 204));
}

} // namespace duet::app
