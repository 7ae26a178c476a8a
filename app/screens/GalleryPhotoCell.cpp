#include "app/screens/GalleryPhotoCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"

namespace duet::app {

namespace {
constexpr double cornerRadius = 12;
constexpr double ringWidth = 3;
// The gap between the ring's outer edge and the picture.
constexpr int ringInset = 5;
const QColor ringColor("#0062cc");
} // namespace

GalleryPhotoCell::GalleryPhotoCell(QWidget* parent)
    : CollectionViewCell(parent), ring_(new QWidget(this)), picture_(new ImageView(this)),
      title_(new Label(this)) {
    const QRect square(0, 0, int(pictureSide), int(pictureSide));
    ring_->setGeometry(square);
    ViewLayer::of(ring_).setCornerRadius(cornerRadius);
    picture_->setObjectName("imageView");
    // Insetting by 5 on each side leaves a picture of 80 - 10 = 70; with the ring 3 wide, 2 points
    // stay clear between them.
    picture_->setGeometry(square.adjusted(ringInset, ringInset, -ringInset, -ringInset));
    picture_->setContentMode(ContentMode::AspectFill);
    // The radius shrinks by the same inset, 12 - 5 = 7, so both curves share a centre.
    ViewLayer::of(picture_).setCornerRadius(cornerRadius - ringInset);
    ViewLayer::of(picture_).setClipsToBounds(true);
    title_->setObjectName("titleLbl");
    title_->setGeometry(0, int(pictureSide) + 4, int(pictureSide), int(titleHeight));
    title_->setAlignment(Qt::AlignCenter);
    QFont font = title_->font();
    font.setPixelSize(12);
    title_->setDesignFont(font);
    title_->setAdjustsFontSizeToFitWidth(true, 0.7);
    title_->setTextColor(QColor("#3a3a3c"));
}

void GalleryPhotoCell::configure(const std::string& pictureName, const QString& title) {
    picture_->setImage(Image::named(pictureName));
    title_->setText(title);
}

void GalleryPhotoCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    // A width of 0 removes the ring; prepareForReuse leaves it alone, so it changes only through
    // here.
    ViewLayer::of(ring_).setBorder(selected ? ringWidth : 0, ringColor);
}

void GalleryPhotoCell::prepareForReuse() {
    picture_->setImage(nullptr);
    title_->setText({});
}

} // namespace duet::app
