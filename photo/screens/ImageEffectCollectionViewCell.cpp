/*
 * Builds a 60 by 60 cell with a photo in the middle and a close button over its top right corner,
 * and resets both for reuse. The photo spans 5 to 55 on both axes and the button 40 to 60 across
 * and 0 to 20 down, so they overlap.
 */
#include "photo/screens/ImageEffectCollectionViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewLayer.h"

namespace duet {

namespace {
constexpr int kPicture = 50, kMark = 20;
} // namespace

ImageEffectCollectionViewCell::ImageEffectCollectionViewCell(QWidget* parent)
    : CollectionViewCell(parent), ShowImage(new ImageView(this)), CloseOutlet(new Button(this)) {
    ShowImage->setObjectName("ShowImage");
    ShowImage->setGeometry((side - kPicture) / 2, (side - kPicture) / 2, kPicture, kPicture);
    ShowImage->setContentMode(ContentMode::AspectFill);
    // The add pictures are drawn light; a grey ground keeps them visible on the white bar.
    ViewLayer::of(ShowImage).setBackgroundColor(QColor("#c7c7cc"));
    CloseOutlet->setObjectName("CloseOutlet");
    CloseOutlet->setAccessibleName("Remove photo");
    CloseOutlet->setGeometry(side - kMark, 0, kMark, kMark);
    CloseOutlet->setImage(Image::named("ic_close"));
    // Where the two overlap, the button has to be on top to be seen and clicked.
    CloseOutlet->raise();
}

// Removed and add rows hide the button, so a reused cell starts with it shown and without the
// former row's picture.
void ImageEffectCollectionViewCell::prepareForReuse() {
    ShowImage->setImage(nullptr);
    CloseOutlet->show();
}

} // namespace duet
