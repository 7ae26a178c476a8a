/*
 * Keeps an aspect-fit image view stretched over the whole cell at each resize, and drops its
 * picture on reuse so that one ratio's icon cannot linger in another row.
 */
#include "tools/screens/CropCollectionCell.h"

#include "platform/ui/ImageView.h"

namespace duet {

CropCollectionCell::CropCollectionCell(QWidget* parent)
    : CollectionViewCell(parent), cropImageView_(new ImageView(this)) {
    cropImageView_->setObjectName("cropImageView");
    cropImageView_->setContentMode(ContentMode::AspectFit);
}

void CropCollectionCell::prepareForReuse() {
    cropImageView_->setImage(nullptr);
}

void CropCollectionCell::resizeEvent(QResizeEvent* event) {
    CollectionViewCell::resizeEvent(event);
    cropImageView_->setGeometry(rect());
}

} // namespace duet
