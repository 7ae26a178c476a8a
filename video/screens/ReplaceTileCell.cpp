/*
 * Lays a round close mark over a picture that fills the tile, styled once on construction and
 * placed again on each resize.
 */
#include "video/screens/ReplaceTileCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/ViewLayer.h"

namespace duet {
namespace {

// Used for both size and corner radius, so the mark stays a circle: side 18, radius 9.
constexpr int kCloseSide = 18;

} // namespace

ReplaceTileCell::ReplaceTileCell(QWidget* parent)
    : CollectionViewCell(parent), showImage_(new ImageView(this)),
      closeOutlet_(new ImageView(this)) {
    showImage_->setObjectName("ShowImage");
    showImage_->setContentMode(ContentMode::AspectFill);
    closeOutlet_->setObjectName("CloseOutlet");
    closeOutlet_->setAccessibleName("Replace");
    closeOutlet_->setImage(Image::named("ic_close"));
    closeOutlet_->setContentMode(ContentMode::AspectFit);
    ViewLayer::of(closeOutlet_).setBackgroundColor(QColor(0, 0, 0, 140));
    ViewLayer::of(closeOutlet_).setCornerRadius(kCloseSide / 2.0);
}

void ReplaceTileCell::prepareForReuse() {
    showImage_->setImage(nullptr);
    // A mark hidden through CloseOutlet() would otherwise stay hidden in the reused cell.
    closeOutlet_->show();
}

void ReplaceTileCell::resizeEvent(QResizeEvent* event) {
    CollectionViewCell::resizeEvent(event);
    showImage_->setGeometry(rect());
    // In a tile 80 wide the mark starts at x = 60, 2 short of the right edge.
    closeOutlet_->setGeometry(width() - kCloseSide - 2, 2, kCloseSide, kCloseSide);
}

} // namespace duet
