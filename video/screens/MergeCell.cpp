/*
 * Builds a clip's tile from two child widgets, a picture that fills the cell and a title strip
 * along its bottom edge. The constructor styles them once, resizeEvent places them, and
 * prepareForReuse empties both so a recycled cell shows nothing of its last clip.
 */
#include "video/screens/MergeCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"

#include <QFont>

namespace duet {

MergeCell::MergeCell(QWidget* parent)
    : CollectionViewCell(parent), imageView_(new ImageView(this)), titleLbl_(new Label(this)) {
    imageView_->setObjectName("imageView");
    imageView_->setContentMode(ContentMode::AspectFill);
    ViewLayer::of(imageView_).setCornerRadius(5);
    ViewLayer::of(imageView_).setClipsToBounds(true);
    titleLbl_->setObjectName("titleLbl");
    titleLbl_->setAlignment(Qt::AlignCenter);
    titleLbl_->setTextColor(Qt::white);
    // The title sits on the frame itself, so a shade behind it keeps it readable.
    ViewLayer::of(titleLbl_).setBackgroundColor(QColor(0, 0, 0, 110));
    QFont font = titleLbl_->font();
    font.setPointSizeF(9);
    titleLbl_->setDesignFont(font);
}

void MergeCell::prepareForReuse() {
    imageView_->setImage(nullptr);
    titleLbl_->setText({});
}

void MergeCell::resizeEvent(QResizeEvent* event) {
    CollectionViewCell::resizeEvent(event);
    imageView_->setGeometry(rect());
    // The label is created after the picture, so it stacks above it; in a cell 60 high it covers
    // rows 46 to 59.
    titleLbl_->setGeometry(0, height() - 14, width(), 14);
}

} // namespace duet
