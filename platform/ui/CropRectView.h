#pragma once

#include "platform/graphics/Image.h"

#include <QWidget>
#include <optional>

namespace duet {

// Shows a picture with a crop rectangle over it: the part outside is dimmed, the inside has
// a thin frame with thirds and corner handles. Dragging inside moves the rectangle,
// dragging a corner resizes it (keeping the aspect ratio when one is set), and the arrow
// keys nudge it. The chosen rectangle is read in the picture's upright pixels.
class CropRectView : public QWidget {
    Q_OBJECT
public:
    explicit CropRectView(QWidget* parent = nullptr);

    void setImage(ImagePtr image);
    const ImagePtr& image() const { return image_; }
    // Width over height; nothing for a free rectangle. Setting one fits the largest centred
    // rectangle of that shape inside the picture.
    void setAspectRatio(std::optional<double> ratio);
    std::optional<double> aspectRatio() const { return ratio_; }

    // The rectangle in picture pixels (whole pixels, inside the picture).
    QRect cropRectInImagePixels() const;
    void setCropRectInImagePixels(const QRect& rect);
    // Where the picture is drawn, in this view's points.
    QRectF imageRect() const;

    static constexpr double handleSize = 24;
    static constexpr double minimumSide = 40; // points

signals:
    void cropRectChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Grip { None, Move, TopLeft, TopRight, BottomLeft, BottomRight };
    Grip gripAt(QPointF p) const;
    QRectF viewRect() const; // the crop rectangle in view points
    void setViewRect(QRectF rect);
    QRectF resized(QPointF to) const;
    double pixelsPerPoint() const;

    ImagePtr image_;
    QImage picture_;
    std::optional<double> ratio_;
    QRectF crop_; // in picture pixels
    Grip grip_ = Grip::None;
    QPointF pressAt_;
    QRectF pressCrop_;
};

} // namespace duet
