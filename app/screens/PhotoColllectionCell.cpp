#include "app/screens/PhotoColllectionCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"

namespace duet::app {

namespace {
constexpr double tileRadius = 12;
constexpr int playMarkSide = 34;
} // namespace

PhotoColllectionCell::PhotoColllectionCell(QWidget* parent) : CollectionViewCell(parent) {
    imageView = new ImageView(this);
    imageView->setObjectName("imageView");
    imageView->setContentMode(ContentMode::AspectFill);
    ViewLayer::of(imageView).setCornerRadius(tileRadius);
    ViewLayer::of(imageView).setClipsToBounds(true);
    ViewLayer::of(imageView).setBackgroundColor(QColor(229, 229, 234));
    playImageView = new Label(this);
    playImageView->setObjectName("playImageView");
    playImageView->setText(QStringLiteral("▶"));
    playImageView->setAccessibleName("Video");
    playImageView->setAlignment(Qt::AlignCenter);
    playImageView->setTextColor(Qt::white);
    ViewLayer::of(playImageView).setBackgroundColor(QColor(0, 0, 0, 110));
    ViewLayer::of(playImageView).setCornerRadius(playMarkSide / 2.0);
    playImageView->hide();
}

void PhotoColllectionCell::resizeEvent(QResizeEvent*) {
    imageView->setGeometry(rect());
    playImageView->setGeometry((width() - playMarkSide) / 2, (height() - playMarkSide) / 2,
                               playMarkSide, playMarkSide);
}

void PhotoColllectionCell::prepareForReuse() {
    imageView->setImage(nullptr);
    unsplashphoto = {};
    playImageView->hide();
}

void PhotoColllectionCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    ViewLayer::of(imageView).setBorder(selected ? 3 : 0, QColor(0, 122, 255));
}

} // namespace duet::app
