#include "tools/screens/MaskedImageView.h"

#include "platform/ui/ImageConversion.h"

#include <QPaintEvent>
#include <QPainter>

namespace duet {

namespace {
// The raster painter's fastest format.
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
} // namespace

MaskedImageView::MaskedImageView(QWidget* parent) : ImageView(parent) {}

void MaskedImageView::setMaskImage(ImagePtr mask, const QRectF& frame) {
    // Only what the mask uncovers or covers changes, so only that area repaints: a drag
    // costs the shape's area, not the photo's. A new mask or none changes the whole view.
    const bool sameMask = mask == mask_ && mask_;
    const QRectF before = maskFrame_;
    if (mask != mask_) {
        mask_ = std::move(mask);
        // In the painter's own format, so no paint converts it again.
        maskSource_ = mask_ ? toQImage(mask_).convertToFormat(kFormat) : QImage();
    }
    maskFrame_ = mask_ ? frame : QRectF();
    if (sameMask)
        update(before.united(maskFrame_).toAlignedRect().adjusted(-1, -1, 1, 1));
    else
        update();
}

double MaskedImageView::visibility(QPointF at) const {
    if (!mask_) return rect().contains(at.toPoint()) ? 1 : 0;
    if (maskSource_.isNull() || !maskFrame_.contains(at)) return 0;
    const QPointF unit((at.x() - maskFrame_.x()) / maskFrame_.width(),
                       (at.y() - maskFrame_.y()) / maskFrame_.height());
    const QPoint pixel(std::min(int(unit.x() * maskSource_.width()), maskSource_.width() - 1),
                       std::min(int(unit.y() * maskSource_.height()), maskSource_.height() - 1));
    return qAlpha(maskSource_.pixel(pixel)) / 255.0;
}

const QImage& MaskedImageView::scaledPicture(QSize pixels, double dpr) {
    if (pictureCache_.size() != pixels || cachedPictureOf_ != image()) {
        cachedPictureOf_ = image();
        pictureCache_ =
            toQImage(image()).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    pictureCache_.setDevicePixelRatio(dpr);
    return pictureCache_;
}

QImage MaskedImageView::areaBuffer(QSize size) {
    // A pinch changes the area's size every frame; the memory grows to the largest size
    // seen and is reused, so no frame waits for fresh pages.
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    if (areaBytes_.size() < bytes) areaBytes_.resize(bytes);
    return QImage(areaBytes_.data(), size.width(), size.height(), bytesPerLine, kFormat);
}

void MaskedImageView::paintEvent(QPaintEvent* event) {
    if (!mask_) {
        ImageView::paintEvent(event);
        return;
    }
    if (!image() || maskSource_.isNull()) return;
    const QRectF visible = maskFrame_.intersected(QRectF(event->rect()));
    if (visible.isEmpty()) return;
    const double dpr = devicePixelRatioF();
    const QRectF target = placement(QSizeF(image()->size().width, image()->size().height),
                                    QRectF(rect()), contentMode());
    const QSize pictureSize((target.size() * dpr).toSize());
    if (pictureSize.isEmpty() || maskFrame_.isEmpty()) return;

    // Compose the frame's area alone: the picture under it, then kept where the mask is.
    // The buffer is kept while the frame keeps its size, as it does through a drag.
    const QSize areaSize((visible.size() * dpr).toSize());
    if (area_.size() != areaSize) area_ = areaBuffer(areaSize);
    area_.setDevicePixelRatio(dpr);
    area_.fill(Qt::transparent);
    {
        QPainter composer(&area_);
        composer.translate(-visible.topLeft());
        composer.drawImage(target.topLeft(), scaledPicture(pictureSize, dpr));
        // The mask is drawn straight into its frame, filtered: a pinch changes its size every
        // frame, and a smooth rescale of the mask each time would cost more than the paint.
        composer.setRenderHint(QPainter::SmoothPixmapTransform);
        composer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        composer.drawImage(maskFrame_, maskSource_);
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(visible.topLeft(), area_);
}

} // namespace duet
