#include "platform/ui/ImageView.h"

#include "platform/ui/ImageConversion.h"
#include "platform/ui/PixelForPixel.h"
#include "platform/ui/ScaledImageCache.h"
#include "platform/ui/ViewLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace duet {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void ImageView::setImage(ImagePtr image) {
    if (image == image_) return;
    image_ = std::move(image);
    source_ = toQImage(image_);
    scaled_ = {};
    paintableSource_ = {};
    lastPixels_ = {};
    update();
}

void ImageView::setContentMode(ContentMode mode) {
    mode_ = mode;
    update();
}

QRectF ImageView::placement(QSizeF size, QRectF bounds, ContentMode mode) {
    if (size.isEmpty() || bounds.isEmpty()) return bounds;
    const double sx = bounds.width() / size.width(), sy = bounds.height() / size.height();
    double s = 1;
    switch (mode) {
    case ContentMode::ScaleToFill:
        return bounds;
    case ContentMode::AspectFit:
        s = std::min(sx, sy);
        break;
    case ContentMode::AspectFill:
        s = std::max(sx, sy);
        break;
    case ContentMode::Center:
        s = 1;
        break;
    }
    const QSizeF shown = size * s;
    return QRectF(bounds.center().x() - shown.width() / 2, bounds.center().y() - shown.height() / 2,
                  shown.width(), shown.height());
}

// The copy keeps its pixel ratio: setting it on every paint would copy the pixels each
// time (a shared QImage detaches), which is most of a scrolled frame's cost. It is kept in
// the window surfaces' own format, so painting it converts no pixels.
const QImage& ImageView::scaledFor(QSize pixels, double devicePixelRatio) {
    if (scaled_.size() != pixels || scaled_.devicePixelRatio() != devicePixelRatio) {
        scaled_ = ScaledImageCache::shared().find(image_, pixels, devicePixelRatio);
        if (scaled_.isNull()) {
            scaled_ = (source_.size() == pixels ? source_
                                                : source_.scaled(pixels, Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation))
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            scaled_.setDevicePixelRatio(devicePixelRatio);
            ScaledImageCache::shared().insert(image_, scaled_);
        }
    }
    return scaled_;
}

// The same picture at a size that differs from the last paint's is a view in motion: a
// smooth copy per frame would cost more than the frame, so the picture is filtered as it is
// drawn, and the copy is made once the size holds for a second paint. A new picture (a
// reused cell) goes through the shared copies as before. Only for pictures that shrink
// little, which drawing filters well; a large photo shown small always uses its copy.
bool ImageView::drawsWhileResizing(QSize pixels) const {
    constexpr double mostShrink = 1.5;
    return !lastPixels_.isEmpty() && pixels != lastPixels_ && scaled_.size() != pixels &&
           source_.width() <= mostShrink * pixels.width() &&
           source_.height() <= mostShrink * pixels.height();
}

const QImage& ImageView::paintableSource() {
    if (paintableSource_.isNull())
        paintableSource_ = source_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return paintableSource_;
}

void ImageView::paintEvent(QPaintEvent*) {
    if (source_.isNull()) return;
    QPainter painter(this);
    const ViewLayer* layer = ViewLayer::find(this);
    const QRectF bounds(rect());
    if (layer && layer->cornerRadius() > 0)
        painter.setClipPath(roundedPath(bounds, layer->cornerRadius(), layer->corners()));
    else if (mode_ == ContentMode::AspectFill || mode_ == ContentMode::Center)
        painter.setClipRect(bounds);
    const QRectF target =
        placement(QSizeF(image_->size().width, image_->size().height), bounds, mode_);
    const double dpr = devicePixelRatioF();
    const QSize pixels((target.size() * dpr).toSize());
    if (pixels.isEmpty()) return;
    if (drawsWhileResizing(pixels)) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, paintableSource());
    } else {
        drawPixelForPixel(painter, QRectF(target.topLeft(), QSizeF(pixels) / dpr),
                          scaledFor(pixels, dpr));
    }
    lastPixels_ = pixels;
}

} // namespace duet
