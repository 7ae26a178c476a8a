#include "photo/screens/EditorCanvasView.h"

#include "photo/EditorCanvas.h"
#include "photo/MixedPicture.h"
#include "photo/screens/MixedLayerDraw.h"
#include "platform/ui/ImageConversion.h"
#include "platform/ui/SmoothScaledDraw.h"
#include "platform/ui/SurfaceTarget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <cmath>

namespace duet {

namespace {

// The raster painter's own format: drawing it needs no conversion on every frame.
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

QRectF toQRect(const Rect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

QTransform toQTransform(const AffineTransform& t) {
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}

Rect placement(const Layer& layer) {
    const Size size = layer.image()->size();
    switch (layer.contentMode()) {
    case ContentMode::AspectFill:
        return aspectFillRect(size, layer.bounds());
    case ContentMode::AspectFit:
        return aspectFitRect(size, layer.bounds());
    default:
        return layer.bounds();
    }
}

// The MixedPicture a picture stands for, when its ends are upright and can be mixed on
// screen.
const MixedPicture* mixedPictureOf(const ImagePtr& image) {
    const auto* mixed = image ? dynamic_cast<const MixedPicture*>(image->source().get()) : nullptr;
    if (!mixed || mixed->at0()->orientation() != ImageOrientation::Up ||
        mixed->at1()->orientation() != ImageOrientation::Up)
        return nullptr;
    return mixed;
}

} // namespace

EditorCanvasView::EditorCanvasView(QWidget* parent) : QWidget(parent) {}

void EditorCanvasView::setScale(double scale) {
    if (scale <= 0 || scale == scale_) return;
    scale_ = scale;
    update();
}

void EditorCanvasView::setCanvas(std::shared_ptr<EditorCanvas> canvas) {
    canvas_ = std::move(canvas);
    pictures_.clear();
    update();
}

const QImage& EditorCanvasView::pictureOf(const Layer& layer) {
    Converted& entry = pictures_[&layer];
    if (entry.source != layer.image()) {
        // A new picture (a slider frame) is drawn from its own pixels as they are: a
        // conversion would cost a pass over them that one paint does not repay. A lazy
        // filter output renders here, once, the first time it is shown.
        entry.source = layer.image();
        if (mixOnScreen(entry)) {
            entry.converted = true;
            return entry.picture;
        }
        entry.picture = toQImage(entry.source);
        entry.converted = false;
    } else if (!entry.converted && entry.usedIn != paints_) {
        // Painted again (a gesture, a repaint): worth the painter's own format from now on.
        // An opaque picture is kept without alpha, which the painter copies, not blends.
        entry.picture =
            entry.picture.convertToFormat(isOpaque(layer) ? QImage::Format_RGB32 : kFormat);
        entry.converted = true;
    }
    // Asked for twice in one paint, a picture is still new.
    entry.usedIn = paints_;
    return entry.picture;
}

void EditorCanvasView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (scale_ != 1) painter.scale(scale_, scale_);
    paintLayers(painter);
}

void EditorCanvasView::paintLayers(QPainter& painter) {
    if (!canvas_) return;
    const Layer& root = *canvas_->Backgroundview2images;
    ++paints_;
    painter.save();
    painter.setClipRect(toQRect(root.bounds()), Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto& layer : root.sublayers())
        paintLayer(painter, *layer);
    painter.restore();
}

void EditorCanvasView::paintLayer(QPainter& painter, const Layer& layer) {
    if (layer.opacity() <= 0) return;
    painter.save();
    enterLayer(painter, layer);
    if (layer.opacity() < 1 && !layer.sublayers().empty()) {
        // Group opacity, as the capture has it: the layer and what it holds fade together.
        QImage& group = groupBuffer(painter, layer, coversItsGroup(layer, painter));
        {
            QPainter inner(&group);
            inner.setRenderHint(QPainter::SmoothPixmapTransform);
            paintContents(inner, layer);
        }
        painter.setOpacity(painter.opacity() * layer.opacity());
        painter.drawImage(QPointF(0, 0), group);
    } else {
        painter.setOpacity(painter.opacity() * layer.opacity());
        paintContents(painter, layer);
    }
    painter.restore();
}

bool EditorCanvasView::coversItsGroup(const Layer& layer, const QPainter& painter) {
    if (!layer.image() || !isOpaque(layer)) return false;
    // Every pixel of the group is then painted opaque: by the picture where no child hides
    // it, and by the opaque children where they do.
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Rect p = placement(layer);
    const QSize size = (QSizeF(layer.boundsSize().width, layer.boundsSize().height) * dpr).toSize();
    auto edge = [dpr](double v) { return roundedEdge(v * dpr); };
    return edge(p.minX()) <= 0 && edge(p.minY()) <= 0 && edge(p.maxX()) >= size.width() &&
           edge(p.maxY()) >= size.height();
}

QImage& EditorCanvasView::groupBuffer(const QPainter& painter, const Layer& layer, bool covered) {
    // At the pixel density of what is painted on (a capture may be denser than the screen),
    // so the faded pair is as sharp as the layers drawn straight.
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size = (QSizeF(layer.boundsSize().width, layer.boundsSize().height) * dpr).toSize();
    // Kept from frame to frame: a fresh buffer of the canvas's size every slider frame would
    // cost its page faults on top of the fill.
    if (group_.size() != size || group_.devicePixelRatio() != dpr) {
        group_ = QImage(size, kFormat);
        group_.setDevicePixelRatio(dpr);
    }
    // A group its own picture covers needs no clearing: nothing of the last frame shows.
    if (!covered) group_.fill(Qt::transparent);
    return group_;
}

EditorCanvasView::MixEnds& EditorCanvasView::endsOf(Converted& entry, const MixedPicture& mixed) {
    MixEnds& ends = entry.ends;
    if (ends.at0 != mixed.at0() || ends.at1 != mixed.at1())
        ends = {mixed.at0(), mixed.at1(), toQImage(mixed.at0()).convertToFormat(kFormat),
                toQImage(mixed.at1()).convertToFormat(kFormat),
                mixed.at0()->bitmap()->isOpaque() && mixed.at1()->bitmap()->isOpaque()};
    return ends;
}

bool EditorCanvasView::mixOnScreen(Converted& entry) {
    const MixedPicture* mixed = mixedPictureOf(entry.source);
    if (!mixed) return false;
    const MixEnds& ends = endsOf(entry, *mixed);
    const QImage &q0 = ends.screen0, &q1 = ends.screen1;
    if (q0.isNull() || q0.size() != q1.size()) return false;
    // The buffer is reused from frame to frame: a fresh one would cost its page faults. A
    // mix of opaque ends is opaque, and said so, the painter blends it the cheaper way.
    const QImage::Format format = ends.opaque ? QImage::Format_RGB32 : kFormat;
    if (entry.picture.size() != q0.size() || entry.picture.format() != format)
        entry.picture = QImage(q0.size(), format);
    entry.picture.setDevicePixelRatio(entry.source->scale());
    mixed->mixRows(q0.constBits(), size_t(q0.bytesPerLine()), q1.constBits(),
                   size_t(q1.bytesPerLine()), entry.picture.bits(),
                   size_t(entry.picture.bytesPerLine()), size_t(q0.width()) * 4, q0.height());
    return true;
}

bool EditorCanvasView::drawMixed(QPainter& painter, const Layer& layer) {
    const MixedPicture* mixed = mixedPictureOf(layer.image());
    if (!mixed) return false;
    const MixEnds& ends = endsOf(pictures_[&layer], *mixed);
    return drawMixedOnSurface(painter, toQRect(placement(layer)), ends.screen0, ends.screen1,
                              *mixed, ends.opaque);
}

bool EditorCanvasView::isOpaque(const Layer& layer) {
    Converted& entry = pictures_[&layer];
    if (entry.opaqueOf != layer.image()) {
        entry.opaqueOf = layer.image();
        // A mix of two opaque ends is opaque: its own pixels are not made to find out.
        if (const MixedPicture* mixed = mixedPictureOf(entry.opaqueOf)) {
            entry.opaque = endsOf(entry, *mixed).opaque;
        } else {
            auto pixels = entry.opaqueOf ? entry.opaqueOf->bitmap() : nullptr;
            entry.opaque = pixels && pixels->isOpaque();
        }
    }
    return entry.opaque;
}

QRegion EditorCanvasView::coveredByChildren(const Layer& layer) {
    QRegion covered;
    for (const auto& child : layer.sublayers()) {
        const AffineTransform& t = child->transform();
        if (child->opacity() < 1 || !child->image() || !t.isScaleTranslate() || !isOpaque(*child))
            continue;
        Rect picture = placement(*child);
        if (child->clipsToBounds()) picture = picture.intersection(child->bounds());
        const Size half{child->boundsSize().width / 2, child->boundsSize().height / 2};
        const Point c = child->center();
        const Point a = t.apply(Point{picture.minX() - half.width, picture.minY() - half.height});
        const Point b = t.apply(Point{picture.maxX() - half.width, picture.maxY() - half.height});
        // Whole points inside the edges, so a filtered edge never leaves a seam.
        const QRectF inParent(QPointF(c.x + a.x, c.y + a.y), QPointF(c.x + b.x, c.y + b.y));
        const QRect inner(
            QPoint(int(std::ceil(inParent.left())) + 1, int(std::ceil(inParent.top())) + 1),
            QPoint(int(std::floor(inParent.right())) - 2, int(std::floor(inParent.bottom())) - 2));
        if (inner.isValid()) covered += inner;
    }
    return covered;
}

// The child's painter state, as paintLayer sets it.
void EditorCanvasView::enterLayer(QPainter& painter, const Layer& layer) {
    painter.translate(layer.center().x, layer.center().y);
    painter.setTransform(toQTransform(layer.transform()), true);
    painter.translate(-layer.boundsSize().width / 2, -layer.boundsSize().height / 2);
}

bool EditorCanvasView::paintWithChildOver(QPainter& painter, const Layer& layer) {
    if (layer.sublayers().size() != 1 || mixedPictureOf(layer.image())) return false;
    const Layer& child = *layer.sublayers().front();
    // A single picture enlarged over the layer's, with no children of its own and no clips
    // of either layer's. Cheap checks first: this runs on every frame.
    if (!child.image() || !child.sublayers().empty() || child.opacity() <= 0 ||
        child.clipsToBounds() || layer.clipsToBounds() || mixedPictureOf(child.image()))
        return false;
    // The layer's picture already in the painter's format, as it is once shown: a new one
    // (a slider frame) takes the plain path.
    const Converted& parent = pictures_[&layer];
    if (parent.source != layer.image() || !parent.converted || !isOpaque(layer)) return false;
    const QRectF beneathInDevice = painter.deviceTransform().mapRect(toQRect(placement(layer)));
    painter.save();
    enterLayer(painter, child);
    const QSizeF pixels =
        QSizeF(child.image()->size().width, child.image()->size().height) * child.image()->scale();
    const QRectF childInDevice = painter.deviceTransform().mapRect(toQRect(placement(child)));
    // Enlarged, and not partly hidden by an opaque child (the plain path skips that part).
    bool drawn = childInDevice.width() > pixels.width() &&
                 childInDevice.height() > pixels.height() && coveredByChildren(layer).isEmpty();
    if (drawn) {
        const QImage& beneath = pictureOf(layer);
        painter.setOpacity(painter.opacity() * child.opacity());
        const QImage& picture = pictureOf(child);
        drawn = !picture.isNull() && !beneath.isNull() &&
                drawScaledSmoothlyOver(painter, toQRect(placement(child)), picture, beneathInDevice,
                                       beneath);
    }
    painter.restore();
    return drawn;
}

void EditorCanvasView::paintContents(QPainter& painter, const Layer& layer) {
    painter.save();
    if (layer.clipsToBounds()) painter.setClipRect(toQRect(layer.bounds()), Qt::IntersectClip);
    if (layer.image() && paintWithChildOver(painter, layer)) {
        painter.restore();
        return;
    }
    if (layer.image()) {
        // The layer's own picture is drawn only where opaque children leave it visible: a
        // zoomed-in foreground hides the background, which then costs nothing per frame.
        const QRegion covered = coveredByChildren(layer);
        const QRegion visible = QRegion(toQRect(layer.bounds()).toAlignedRect()) - covered;
        if (!visible.isEmpty()) {
            painter.save();
            if (!covered.isEmpty()) painter.setClipRegion(visible, Qt::IntersectClip);
            if (!drawMixed(painter, layer)) {
                const QImage& picture = pictureOf(layer);
                if (!picture.isNull())
                    drawScaledSmoothly(painter, toQRect(placement(layer)), picture);
            }
            painter.restore();
        }
    }
    for (const auto& child : layer.sublayers())
        paintLayer(painter, *child);
    painter.restore();
}

} // namespace duet
