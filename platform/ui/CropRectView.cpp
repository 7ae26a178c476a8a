/*
 * Shows a picture with a crop rectangle that can be dragged, resized by its corners or nudged with
 * the arrow keys. The crop is stored in pixels of the upright picture, so resizing the widget
 * leaves it unchanged; viewRect() converts it to widget coordinates for hit testing and painting,
 * and setViewRect() converts back. A press records the grip, the pointer and the rectangle, and
 * later moves compute from that record until release. Changes to the crop repaint and emit
 * cropRectChanged().
 */
#include "platform/ui/CropRectView.h"

#include "platform/ui/ImageConversion.h"
#include "platform/ui/ImageView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace duet {

namespace {
constexpr double margin = 16;

// Width and height as the picture is seen: an orientation that swaps the axes makes 4000 by 3000
// stored pixels count as 3000 by 4000.
QSizeF pixelSize(const ImagePtr& image) {
    if (!image) return {};
    const bool turned = swapsAxes(image->orientation());
    const double w = image->pixelWidth(), h = image->pixelHeight();
    return turned ? QSizeF(h, w) : QSizeF(w, h);
}

// The largest rectangle of `ratio` (width over height) centred in `bounds`.
QRectF fitted(const QRectF& bounds, double ratio) {
    // Full width is tried first. In 4000 by 3000 with ratio 1 that gives 4000 by 4000, which is
    // too tall, so the height rules: 3000 by 3000, starting at x = 500.
    QSizeF size(bounds.width(), bounds.width() / ratio);
    if (size.height() > bounds.height()) size = QSizeF(bounds.height() * ratio, bounds.height());
    return QRectF(bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2,
                  size.width(), size.height());
}
} // namespace

CropRectView::CropRectView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is down, and the cursor could not
    // change on hover.
    setMouseTracking(true);
    setAccessibleName("Crop area");
}

void CropRectView::setImage(ImagePtr image) {
    image_ = std::move(image);
    picture_ = toQImage(image_);
    // The whole picture is the crop unless a ratio is set; setAspectRatio() then narrows it,
    // repaints and emits the signal, so none of that is done here.
    crop_ = QRectF(QPointF(0, 0), pixelSize(image_));
    setAspectRatio(ratio_);
}

void CropRectView::setAspectRatio(std::optional<double> ratio) {
    // Zero, negative, infinite or NaN ratios count as no ratio, since the fitting and resizing
    // code divides by it. Dropping the ratio leaves the current crop as it is.
    if (ratio && !(std::isfinite(*ratio) && *ratio > 0)) ratio.reset();
    ratio_ = ratio;
    if (ratio_ && image_) crop_ = fitted(QRectF(QPointF(0, 0), pixelSize(image_)), *ratio_);
    update();
    emit cropRectChanged();
}

QRect CropRectView::cropRectInImagePixels() const {
    const QRectF r = crop_;
    // Edges are rounded, not the size, so each lands on its nearest pixel. From 0.4 with width
    // 10.2 the edges 0.4 and 10.6 become 0 and 11, a width of 11, where rounding the width alone
    // would give 10.
    const QPointF tl(std::round(r.left()), std::round(r.top()));
    const QPointF br(std::round(r.right()), std::round(r.bottom()));
    return QRect(tl.toPoint(), QSize(int(br.x() - tl.x()), int(br.y() - tl.y())));
}

void CropRectView::setCropRectInImagePixels(const QRect& rect) {
    // Clipped to the picture, but not fitted to the ratio: a rectangle set from code keeps its own
    // proportions.
    crop_ = QRectF(rect).intersected(QRectF(QPointF(0, 0), pixelSize(image_)));
    update();
    emit cropRectChanged();
}

QRectF CropRectView::imageRect() const {
    const QSizeF size = image_ ? QSizeF(image_->size().width, image_->size().height) : QSizeF();
    return ImageView::placement(size, QRectF(rect()).adjusted(margin, margin, -margin, -margin),
                                ContentMode::AspectFit);
}

double CropRectView::pixelsPerPoint() const {
    const QRectF shown = imageRect();
    // A picture 4000 pixels wide shown 400 wide gives 10. When nothing is shown the answer is 1,
    // so callers can divide by it.
    return shown.width() > 0 ? pixelSize(image_).width() / shown.width() : 1;
}

QRectF CropRectView::viewRect() const {
    const double ppp = pixelsPerPoint();
    const QRectF shown = imageRect();
    return QRectF(shown.topLeft() + crop_.topLeft() / ppp, crop_.size() / ppp);
}

void CropRectView::setViewRect(QRectF r) {
    const QRectF shown = imageRect();
    // The rectangle is shifted back inside before it is converted, so a move past the picture's
    // edge stops there at full size instead of being cut smaller.
    r.moveLeft(std::clamp(r.left(), shown.left(), shown.right() - r.width()));
    r.moveTop(std::clamp(r.top(), shown.top(), shown.bottom() - r.height()));
    const double ppp = pixelsPerPoint();
    // With the picture's left edge at 16 and 10 pixels per point, a left edge at 116 becomes pixel
    // 1000. The intersection trims what rounding leaves outside.
    crop_ = QRectF((r.topLeft() - shown.topLeft()) * ppp, r.size() * ppp)
                .intersected(QRectF(QPointF(0, 0), pixelSize(image_)));
    update();
    emit cropRectChanged();
}

CropRectView::Grip CropRectView::gripAt(QPointF p) const {
    const QRectF r = viewRect();
    const auto near = [p](QPointF corner) {
        return std::abs(p.x() - corner.x()) <= handleSize / 2 &&
               std::abs(p.y() - corner.y()) <= handleSize / 2;
    };
    // Corners are tested before the inside, because the inner part of a handle lies within the
    // rectangle and would otherwise start a move.
    if (near(r.topLeft())) return Grip::TopLeft;
    if (near(r.topRight())) return Grip::TopRight;
    if (near(r.bottomLeft())) return Grip::BottomLeft;
    if (near(r.bottomRight())) return Grip::BottomRight;
    return r.contains(p) ? Grip::Move : Grip::None;
}

// The pressed corner follows the pointer; the opposite one stays. With a ratio the height
// follows the width. The result stays inside the picture and above the minimum size.
QRectF CropRectView::resized(QPointF to) const {
    const QRectF shown = imageRect();
    to.setX(std::clamp(to.x(), shown.left(), shown.right()));
    to.setY(std::clamp(to.y(), shown.top(), shown.bottom()));
    const QRectF start = pressCrop_;
    const bool left = grip_ == Grip::TopLeft || grip_ == Grip::BottomLeft;
    const bool top = grip_ == Grip::TopLeft || grip_ == Grip::TopRight;
    // The fixed corner comes from the rectangle at the press, so it does not drift as the crop
    // changes during the drag.
    const QPointF anchor(left ? start.right() : start.left(), top ? start.bottom() : start.top());
    double w = std::max(minimumSide, std::abs(to.x() - anchor.x()));
    double h = std::max(minimumSide, std::abs(to.y() - anchor.y()));
    if (ratio_) {
        h = w / *ratio_;
        // Room is measured from the fixed corner to the picture's edge on the dragged side. With
        // ratio 2 and width 300 the height is 150; if there is room for 100, the result is 200 by
        // 100, which keeps the ratio.
        const double room = top ? anchor.y() - shown.top() : shown.bottom() - anchor.y();
        if (h > room) {
            h = room;
            w = h * *ratio_;
        }
    }
    const double x = left ? anchor.x() - w : anchor.x();
    const double y = top ? anchor.y() - h : anchor.y();
    return QRectF(x, y, w, h).intersected(shown);
}

void CropRectView::mousePressEvent(QMouseEvent* event) {
    grip_ = gripAt(event->position());
    pressAt_ = event->position();
    pressCrop_ = viewRect();
}

void CropRectView::mouseMoveEvent(QMouseEvent* event) {
    if (grip_ == Grip::None) {
        const Grip hover = gripAt(event->position());
        setCursor(hover == Grip::Move                                    ? Qt::SizeAllCursor
                  : hover == Grip::TopLeft || hover == Grip::BottomRight ? Qt::SizeFDiagCursor
                  : hover == Grip::None                                  ? Qt::ArrowCursor
                                                                         : Qt::SizeBDiagCursor);
        return;
    }
    // Movement is measured from the press, not from the last event. A pointer that overshoots the
    // edge and returns therefore finds the rectangle at the same place under it.
    if (grip_ == Grip::Move)
        setViewRect(pressCrop_.translated(event->position() - pressAt_));
    else
        setViewRect(resized(event->position()));
}

void CropRectView::mouseReleaseEvent(QMouseEvent*) {
    grip_ = Grip::None;
}

void CropRectView::keyPressEvent(QKeyEvent* event) {
    // Steps are in widget coordinates: at 10 pixels per point a plain arrow moves the crop by 10
    // image pixels, and with Shift by 100.
    const double step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPointF by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = {-step, 0};
        break;
    case Qt::Key_Right:
        by = {step, 0};
        break;
    case Qt::Key_Up:
        by = {0, -step};
        break;
    case Qt::Key_Down:
        by = {0, step};
        break;
    default:
        // Other keys go to the base class, which leaves them unaccepted so that a parent can
        // handle them.
        return QWidget::keyPressEvent(event);
    }
    setViewRect(viewRect().translated(by));
}

void CropRectView::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(imageRect(), picture_);
    const QRectF r = viewRect();
    QPainterPath outside;
    outside.addRect(imageRect());
    outside.addRect(r);
    p.fillPath(outside, QColor(0, 0, 0, 130)); // odd-even fill leaves the inside clear
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    // Two lines each way, at one and two thirds of the crop.
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(r.left() + r.width() * i / 3, r.top()),
                   QPointF(r.left() + r.width() * i / 3, r.bottom()));
        p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 3),
                   QPointF(r.right(), r.top() + r.height() * i / 3));
    }
    p.setPen(QPen(Qt::white, 1.5));
    p.drawRect(r);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::FlatCap));
    const double arm = 18;
    for (const QPointF& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        // Arms point into the crop: rightwards and down from the top left corner, leftwards and up
        // from the bottom right. Exact comparison works because the corners are taken from `r`
        // itself.
        const double dx = c.x() == r.left() ? arm : -arm, dy = c.y() == r.top() ? arm : -arm;
        p.drawLine(c, c + QPointF(dx, 0));
        p.drawLine(c, c + QPointF(0, dy));
    }
}

} // namespace duet
