#include "photo/screens/ToolCollectionViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"

namespace duet {

namespace {
constexpr int kRing = 2;
} // namespace

ToolCollectionViewCell::ToolCollectionViewCell(QRect picture, QRect name, QWidget* parent)
    : CollectionViewCell(parent), ShowImage(new ImageView(this)), blendNamesList(new Label(this)),
      ring_(new QWidget(this)) {
    ring_->setObjectName("selectionRing");
    ring_->setGeometry(picture);
    // The ring covers the picture, so it must let clicks through.
    ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ShowImage->setObjectName("ShowImage");
    // Inset by the ring's width on each side: a 60 pixel wide rectangle leaves 56 for the picture.
    ShowImage->setGeometry(picture.adjusted(kRing, kRing, -kRing, -kRing));
    ring_->raise();
    ShowImage->setContentMode(ContentMode::AspectFill);
    blendNamesList->setObjectName("blendNamesList");
    blendNamesList->setGeometry(name);
    blendNamesList->setAlignment(Qt::AlignCenter);
    QFont font = blendNamesList->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    blendNamesList->setDesignFont(font);
    blendNamesList->setAdjustsFontSizeToFitWidth(true, 0.7);
    blendNamesList->setTextColor(Qt::black);
}

void ToolCollectionViewCell::setChosen(bool chosen) {
    CollectionViewCell::setChosen(chosen);
    ViewLayer& ring = ViewLayer::of(ring_);
    ring.setCornerRadius(ViewLayer::of(ShowImage).cornerRadius() + kRing);
    ring.setBorder(chosen ? double(kRing) : 0.0,
                   chosen ? QColor(Qt::red) : QColor(Qt::transparent));
}

void ToolCollectionViewCell::prepareForReuse() {
    ShowImage->setImage(nullptr);
    blendNamesList->setText({});
}

} // namespace duet
