/*
 * Shows a blurred, tinted picture of what its parent draws in this view's rectangle. A request for
 * an update leads to one queued refresh, which captures the parent, blurs the result and stores
 * it; painting then only adds the tint and draws. The blurred and tinted pictures are cached
 * separately, and an empty tinted picture means it must be made again from the blurred one.
 */
#include "platform/ui/VisualEffectView.h"

#include "platform/base/MainQueue.h"
#include "platform/imaging/GaussianBlur.h"
#include "platform/ui/ImageConversion.h"
#include "platform/ui/PixelForPixel.h"
#include "platform/ui/ViewLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace duet {

VisualEffectView::VisualEffectView(QWidget* parent, BlurStyle style)
    : QWidget(parent), style_(style) {
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

// The last number is the tint's opacity out of 255: 102 for Light is 40 percent, so 60 percent of
// the blurred picture still comes through.
QColor VisualEffectView::tint(BlurStyle style) {
    switch (style) {
    case BlurStyle::ExtraLight:
        return QColor(255, 255, 255, 178);
    case BlurStyle::Light:
        return QColor(255, 255, 255, 102);
    case BlurStyle::Regular:
        return QColor(245, 245, 247, 64);
    case BlurStyle::Dark:
        return QColor(20, 20, 22, 115);
    }
    return Qt::transparent;
}

void VisualEffectView::setStyle(BlurStyle style) {
    style_ = style;
    // Only the tinted copy is dropped. The blur does not depend on the style, so no new capture is
    // needed.
    tinted_ = {};
    update();
}

// The picture beneath is taken outside any paint event (the parent paints into it, which
// Qt refuses while a paint is under way), on the next main-queue turn, once however often
// it is asked for.
void VisualEffectView::setNeedsUpdate() {
    if (refreshPending_) return;
    refreshPending_ = true;
    // The view may be destroyed before the queued turn comes; the guarded pointer then turns the
    // refresh into nothing.
    QPointer<VisualEffectView> self(this);
    mainQueue().async([self] {
        if (self) self->refresh();
    });
}

void VisualEffectView::refresh() {
    // Cleared before the size check, so an empty view that skips this refresh can still ask for
    // another once it has a size.
    refreshPending_ = false;
    if (width() <= 0 || height() <= 0) return;
    const QImage beneath = captureBeneath();
    const ImagePtr input = fromQImage(beneath, beneath.devicePixelRatio());
    const Bitmap& pixels = *input->bitmap();
    Bitmap out(pixels.width(), pixels.height());
    // The captured picture is in device pixels, so the radius is scaled to match: at a ratio of 2
    // it doubles, and the blur looks equally wide on each screen.
    GaussianBlur(blurRadius * beneath.devicePixelRatio())
        .render(pixels, EdgeMode::Clamp, out, 0, 0);
    blurred_ = toQImage(Image::make(std::move(out), beneath.devicePixelRatio()));
    tinted_ = {};
    update();
}

void VisualEffectView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setNeedsUpdate();
}

// A move alone changes what lies beneath. When the content beneath changes without a move, resize
// or show of this view, setNeedsUpdate has to be called.
void VisualEffectView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    setNeedsUpdate();
}

void VisualEffectView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setNeedsUpdate();
}

// The parent draws itself and its children into a picture of this view's rectangle; this
// view draws nothing while that happens.
QImage VisualEffectView::captureBeneath() {
    QWidget* parent = parentWidget();
    const double dpr = devicePixelRatioF();
    // A view of 100 by 50 at ratio 2 gets a picture of 200 by 100 pixels. It is filled with
    // transparency because a new QImage holds undefined pixels, and that is also the result when
    // there is no parent.
    QImage picture((size() * dpr), QImage::Format_RGBA8888_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    if (!parent) return picture;
    // The parent's render calls this view's paintEvent too. Without the flag the previous blur
    // would be drawn into the new capture and blurred again.
    capturing_ = true;
    parent->render(&picture, QPoint(), QRegion(geometry()),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    capturing_ = false;
    return picture;
}

void VisualEffectView::paintEvent(QPaintEvent*) {
    if (capturing_ || blurred_.isNull()) return;
    QPainter painter(this);
    // The picture is drawn over the layer's rounded background, so it is clipped to the same
    // corners. Using find avoids creating a layer just to paint.
    if (const ViewLayer* layer = ViewLayer::find(this); layer && layer->cornerRadius() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(roundedPath(QRectF(rect()), layer->cornerRadius(), layer->corners()));
    }
    drawPixelForPixel(painter, QRectF(rect()), tinted());
}

const QImage& VisualEffectView::tinted() {
    if (tinted_.isNull()) {
        tinted_ = blurred_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The painter works in logical units, hence the device-independent size. It is a
        // temporary, so painting has ended before the picture is returned for drawing.
        QPainter(&tinted_).fillRect(QRectF(QPointF(), tinted_.deviceIndependentSize()),
                                    tint(style_));
    }
    return tinted_;
}

} // namespace duet
