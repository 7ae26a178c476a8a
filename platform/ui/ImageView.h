#pragma once

#include "platform/graphics/Image.h"

#include <QImage>
#include <QWidget>

namespace duet {

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

// Shows one shared Image. The image is kept as given, so "shows the image named X" is a
// pointer comparison with Image::named("X"). Pictures are drawn at the screen's pixel
// density from a scaled copy made once per size, so large photos stay cheap to repaint;
// while the view changes size every frame (a pinch), it draws straight from the picture.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode mode);

    // Where the picture lands inside `bounds` for a picture of `size` points.
    static QRectF placement(QSizeF size, QRectF bounds, ContentMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& scaledFor(QSize pixels, double devicePixelRatio);
    bool drawsWhileResizing(QSize pixels) const;
    const QImage& paintableSource();

    ImagePtr image_;
    ContentMode mode_ = ContentMode::ScaleToFill;
    QImage source_;
    QImage scaled_;
    QImage paintableSource_;
    QSize lastPixels_;
};

} // namespace duet
