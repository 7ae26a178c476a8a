#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

#include <QImage>
#include <QRectF>
#include <vector>

namespace duet {

// An image view seen through a mask picture: with a mask, only the part inside the mask's
// frame shows, as much as the mask is opaque there, and the rest of the view is clear.
// Only the frame's area is composed on each paint, from a copy of the picture scaled once
// per size, so moving the mask costs a small area, not the whole picture.
class MaskedImageView : public ImageView {
    Q_OBJECT
public:
    explicit MaskedImageView(QWidget* parent = nullptr);

    // The mask's picture and its frame in this view's points; null shows the view whole.
    void setMaskImage(ImagePtr mask, const QRectF& frame);
    const ImagePtr& maskImage() const { return mask_; }
    const QRectF& maskFrame() const { return maskFrame_; }
    // How much of the picture shows at a point of the view, 0 to 1.
    double visibility(QPointF at) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& scaledPicture(QSize pixels, double dpr);
    QImage areaBuffer(QSize size);

    ImagePtr mask_;
    QRectF maskFrame_;
    QImage maskSource_;
    QImage pictureCache_;
    // Declared before the image that wraps it, so it outlives that image.
    std::vector<uchar> areaBytes_;
    QImage area_;
    ImagePtr cachedPictureOf_;
};

} // namespace duet
