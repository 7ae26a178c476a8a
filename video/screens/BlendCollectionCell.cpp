/*
 * Builds a cell from two child views, a picture above a fixed strip of 16 pixels for the name, and
 * lays both out again when the cell is resized.
 */
#include "video/screens/BlendCollectionCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"

namespace duet {
namespace {

constexpr int kTitleHeight = 16;

} // namespace

BlendCollectionCell::BlendCollectionCell(QWidget* parent)
    : CollectionViewCell(parent), titleLbl_(new Label(this)), thumbImageView_(new ImageView(this)) {
    thumbImageView_->setObjectName("thumbImageView");
    thumbImageView_->setContentMode(ContentMode::AspectFill);
    ViewLayer::of(thumbImageView_).setCornerRadius(6);
    ViewLayer::of(thumbImageView_).setClipsToBounds(true);
    titleLbl_->setObjectName("titleLbl");
    titleLbl_->setAlignment(Qt::AlignCenter);
    titleLbl_->setTextColor(Qt::white);
    titleLbl_->setAdjustsFontSizeToFitWidth(true);
}

// Clears what the previous item left, so a recycled cell shows no old picture or name before it is
// filled.
void BlendCollectionCell::prepareForReuse() {
    thumbImageView_->setImage(nullptr);
    titleLbl_->setText({});
}

void BlendCollectionCell::resizeEvent(QResizeEvent* event) {
    CollectionViewCell::resizeEvent(event);
    // A cell 77 high leaves 61 for the picture.
    thumbImageView_->setGeometry(0, 0, width(), height() - kTitleHeight);
    titleLbl_->setGeometry(0, height() - kTitleHeight, width(), kTitleHeight);
}

} // namespace duet
