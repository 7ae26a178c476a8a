/*
 * Gives a plain widget a background, border, rounded clipping, opacity, shadow and transform
 * through a child object that filters the widget's events. Setters store a value and then push it
 * to the widget by the fitting route: a repaint, a mask, a graphics effect or a new geometry. The
 * layout's frame is kept apart from the geometry on screen, which is computed from the frame plus
 * the transform. The event filter paints the background, renews the mask on resize and picks up
 * frames set by others.
 */
#include "platform/ui/ViewLayer.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace duet {

namespace {
// The key by which of() and find() recognise a widget's layer among its children.
constexpr const char* layerName = "duet-view-layer";
}

// The radius is limited to half the shorter side, so a 100 by 20 rectangle with radius 30 gets 10.
// A radius of zero or less, or an empty rectangle, gives plain square corners.
QPainterPath roundedPath(const QRectF& rect, double radius, Corners corners) {
    QPainterPath path;
    radius = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    if (corners == Corners::All) {
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
    // Top corners only: round the top edge, keep the bottom square.
    path.moveTo(rect.left(), rect.bottom());
    path.lineTo(rect.left(), rect.top() + radius);
    // Qt measures arc angles counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
    // from the left edge up to the top edge. The second arc goes on from the top to the right
    // edge.
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(rect.right() - radius, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * radius, rect.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(rect.right(), rect.bottom());
    path.closeSubpath();
    return path;
}

ViewLayer::ViewLayer(QWidget* widget) : QObject(widget) {
    setObjectName(layerName);
    frame_ = widget->geometry();
    widget->installEventFilter(this);
}

// Only direct children are searched; a deeper search could return the layer of a nested view. The
// new layer is owned by the widget, so the reference is valid as long as the widget lives.
ViewLayer& ViewLayer::of(QWidget* widget) {
    if (auto* layer = widget->findChild<ViewLayer*>(layerName, Qt::FindDirectChildrenOnly))
        return *layer;
    return *new ViewLayer(widget);
}

const ViewLayer* ViewLayer::find(const QWidget* widget) {
    return widget ? widget->findChild<ViewLayer*>(layerName, Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* ViewLayer::widget() const {
    return static_cast<QWidget*>(parent());
}

void ViewLayer::setBackgroundColor(QColor color) {
    background_ = color;
    widget()->update();
}

void ViewLayer::setCornerRadius(double radius, Corners corners) {
    radius_ = std::max(0.0, radius);
    corners_ = corners;
    applyMask();
    widget()->update();
}

void ViewLayer::setBorder(double width, QColor color) {
    borderWidth_ = std::max(0.0, width);
    borderColor_ = color;
    widget()->update();
}

void ViewLayer::setClipsToBounds(bool clips) {
    clips_ = clips;
    applyMask();
}

void ViewLayer::setAlpha(double alpha) {
    // NaN and infinities count as opaque, since clamp would let NaN through; other values are
    // limited to 0 to 1.
    alpha_ = std::clamp(std::isfinite(alpha) ? alpha : 1.0, 0.0, 1.0);
    applyEffect();
}

void ViewLayer::setShadow(QColor color, QPointF offset, double radius) {
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowRadius_ = radius;
    applyEffect();
}

// A widget carries one graphics effect: opacity wins over the shadow while the view is
// translucent, which is how a fading view looks anyway.
void ViewLayer::applyEffect() {
    QWidget* w = widget();
    if (alpha_ < 1) {
        // An opacity effect already in place is reused, so a fade changes one number per step and
        // does not build a new effect each time.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(w);
            w->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha_);
        return;
    }
    if (shadowColor_.alpha() > 0) {
        auto* shadow = new QGraphicsDropShadowEffect(w);
        shadow->setColor(shadowColor_);
        shadow->setOffset(shadowOffset_);
        shadow->setBlurRadius(shadowRadius_ * 2);
        // The widget takes ownership of the new effect and deletes the one it had, including an
        // opacity effect left from a fade.
        w->setGraphicsEffect(shadow);
        return;
    }
    if (w->graphicsEffect()) w->setGraphicsEffect(nullptr);
}

void ViewLayer::setFrame(const QRectF& frame) {
    frame_ = frame;
    frameSet_ = true;
    applyGeometry();
}

void ViewLayer::setTransform(QPointF translation, QPointF scale) {
    // Without a frame from the layout, the current geometry becomes the base. Later transforms
    // start from that stored frame, so successive animation steps do not add up.
    if (!frameSet_) frame_ = widget()->geometry();
    frameSet_ = true;
    translation_ = translation;
    scale_ = scale;
    applyGeometry();
}

bool ViewLayer::hasIdentityTransform() const {
    return translation_ == QPointF(0, 0) && scale_ == QPointF(1, 1);
}

// The transform scales about the frame's centre, then translates.
void ViewLayer::applyGeometry() {
    const QPointF centre = frame_.center() + translation_;
    const QSizeF size(frame_.width() * scale_.x(), frame_.height() * scale_.y());
    const QRectF shown(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                       size.height());
    // The flag tells the event filter that this move is the layer's own. Otherwise an identity
    // transform would let the rounded geometry overwrite a fractional frame.
    applying_ = true;
    widget()->setGeometry(shown.toRect());
    applying_ = false;
}

QRectF ViewLayer::bounds() const {
    return QRectF(widget()->rect());
}

// The mask also cuts off child widgets, which is what clips them to the corners. It is in widget
// coordinates and fixed in size, so it has to be rebuilt after each resize.
void ViewLayer::applyMask() {
    QWidget* w = widget();
    if (clips_ && radius_ > 0) {
        w->setMask(QRegion(roundedPath(bounds(), radius_, corners_).toFillPolygon().toPolygon()));
    } else if (!w->mask().isEmpty()) {
        w->clearMask();
    }
}

void ViewLayer::paintBackground(QPainter& painter) const {
    const bool fill = background_.alpha() > 0;
    const bool border = borderWidth_ > 0 && borderColor_.alpha() > 0;
    if (!fill && !border) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the path moves in by half the border width: a border of
    // 2 insets by 1 and covers exactly the outer 2 units.
    const double inset = border ? borderWidth_ / 2 : 0;
    const QPainterPath path =
        roundedPath(bounds().adjusted(inset, inset, -inset, -inset), radius_, corners_);
    if (fill) painter.fillPath(path, background_);
    if (border) painter.strokePath(path, QPen(borderColor_, borderWidth_));
    painter.restore();
}

bool ViewLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent()) return false;
    switch (event->type()) {
    case QEvent::Paint: {
        // Runs before the widget's own paint handling, which puts the background beneath its
        // content. The painter must end with this block, because a widget accepts one active
        // painter at a time.
        QPainter painter(widget());
        paintBackground(painter);
        break;
    }
    case QEvent::Resize:
        applyMask();
        break;
    default:
        break;
    }
    // Somebody else moved the widget (a Qt layout, a designer geometry): that is its frame.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !applying_ &&
        hasIdentityTransform()) {
        frame_ = widget()->geometry();
    }
    return false;
}

} // namespace duet
