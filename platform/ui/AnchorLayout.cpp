#include "platform/ui/AnchorLayout.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewLayer.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <tuple>

namespace duet {

namespace {

constexpr const char* layoutName = "duet-anchor-layout";
constexpr const char* safeAreaProperty = "duetSafeAreaInsets";
using A = LayoutConstraint::Attribute;
using T = LayoutConstraint::Target;

double edge(const QRectF& r, A a) {
    switch (a) {
    case A::Left:
    case A::ClearLeft:
        return r.left();
    case A::Right:
        return r.right();
    case A::Top:
        return r.top();
    case A::Bottom:
        return r.bottom();
    case A::Width:
    case A::MaxWidth:
        return r.width();
    case A::Height:
        return r.height();
    case A::CenterX:
        return r.center().x();
    case A::CenterY:
        return r.center().y();
    }
    return 0;
}

// Moves a frame's left edge to `clear` or beyond: symmetrically, keeping its centre, while
// `content` still fits, else only the left edge moves (the right one stays).
std::pair<double, double> clearOf(double clear, double x, double w, double content) {
    const double narrowed = w - 2 * (clear - x);
    if (narrowed >= content) return {clear, narrowed};
    return {clear, std::max(0.0, x + w - clear)};
}

QList<LayoutConstraint*> constraintsOf(const QWidget* child) {
    return child->findChildren<LayoutConstraint*>(QString(), Qt::FindDirectChildrenOnly);
}

// Solves one axis from its four possible rules: the start edge, the end edge, the size
// and the centre; what they leave open comes from the current frame.
std::pair<double, double> solveAxis(std::optional<double> start, std::optional<double> end,
                                    std::optional<double> size, std::optional<double> centre,
                                    double currentStart, double currentSize) {
    // A size outranks the edges: with start, end and size all given, the end is ignored. Without a
    // size, two rules fix it: start 10 and centre 60 give 2 * 50 = 100, and end 200 with centre
    // 150 gives a start of 100 and a size of 100.
    if (size) {
        if (start) return {*start, *size};
        if (end) return {*end - *size, *size};
        if (centre) return {*centre - *size / 2, *size};
        return {currentStart, *size};
    }
    if (start && end) return {*start, *end - *start};
    if (start && centre) return {*start, 2 * (*centre - *start)};
    if (end && centre) return {2 * *centre - *end, 2 * (*end - *centre)};
    if (start) return {*start, currentSize};
    if (end) return {*end - currentSize, currentSize};
    if (centre) return {*centre - currentSize / 2, currentSize};
    return {currentStart, currentSize};
}

} // namespace

AnchorLayout::AnchorLayout(QWidget* view) : QObject(view) {
    setObjectName(layoutName);
    view->installEventFilter(this);
}

// Looks among direct children only, so a nested view's layout is not mistaken for this one's, and
// makes a layout at first use.
AnchorLayout& AnchorLayout::of(QWidget* view) {
    if (auto* l = view->findChild<AnchorLayout*>(layoutName, Qt::FindDirectChildrenOnly)) return *l;
    return *new AnchorLayout(view);
}

QWidget* AnchorLayout::view() const {
    return static_cast<QWidget*>(parent());
}

void AnchorLayout::anchor(QWidget* child, const QString& anchors, const QString& context) {
    for (const auto& clause : anchors.split(';', Qt::SkipEmptyParts)) {
        if (clause.trimmed().isEmpty()) continue;
        QString error;
        if (!LayoutConstraint::parse(child, clause, &error)) {
            console().line(QStringLiteral("Layout of %1 in %2: %3")
                               .arg(child->objectName(), context, error)
                               .toStdString());
        }
    }
    // Layout belongs to the parent, so a child without one keeps its constraints but nothing is
    // scheduled yet.
    if (child->parentWidget()) {
        of(child->parentWidget());
        setNeedsLayout(child->parentWidget());
    }
}

void AnchorLayout::setNeedsLayout(QWidget* view) {
    if (!view) return;
    AnchorLayout& layout = of(view);
    if (layout.pending_) return;
    layout.pending_ = true;
    // The view, and its layout with it, may be deleted before the queued turn comes; the guard is
    // null then. If a resize has already run layout(), pending_ is false and the turn does
    // nothing.
    QPointer<AnchorLayout> guard(&layout);
    mainQueue().async([guard] {
        if (guard && guard->pending_) layoutIfNeeded(guard->view());
    });
}

void AnchorLayout::layoutChildren(QWidget* view) {
    if (!view) return;
    if (auto* l = view->findChild<AnchorLayout*>(layoutName, Qt::FindDirectChildrenOnly))
        l->layout();
}

void AnchorLayout::layoutIfNeeded(QWidget* root) {
    if (!root) return;
    layoutChildren(root);
    for (auto* child : root->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        layoutIfNeeded(child);
}

void AnchorLayout::setSafeAreaInsets(QWidget* window, QMarginsF insets) {
    // The rectangle only carries four numbers: its width and height hold the right and bottom
    // insets. safeAreaInsets() must read them back with width() and height(), not right() and
    // bottom(). A window without the property reads as zero insets.
    window->setProperty(safeAreaProperty,
                        QRectF(insets.left(), insets.top(), insets.right(), insets.bottom()));
    setNeedsLayout(window);
}

QMarginsF AnchorLayout::safeAreaInsets(QWidget* window) {
    const QRectF r = window ? window->property(safeAreaProperty).toRectF() : QRectF();
    return QMarginsF(r.x(), r.y(), r.width(), r.height());
}

QRectF AnchorLayout::safeRect(const QWidget* view) {
    const QWidget* window = view->window();
    const QPointF origin = view->mapFrom(window, QPoint(0, 0));
    // A screen taller than a short window (it scrolls) keeps its lower safe edge at its own
    // foot, where the window's would be once it has scrolled there.
    QRectF area(window->rect());
    area.setBottom(std::max(area.bottom(), view->height() - origin.y()));
    const QRectF safe = area - safeAreaInsets(const_cast<QWidget*>(window));
    return safe.translated(origin).intersected(QRectF(view->rect()));
}

void AnchorLayout::layout() {
    // Cleared first, so that a request made while children are being placed queues another turn
    // and is not lost.
    pending_ = false;
    QSet<QWidget*> placing;
    for (auto* child : view()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!constraintsOf(child).isEmpty()) place(child, placing);
    }
}

double AnchorLayout::reference(const LayoutConstraint& c, const QRectF& own,
                               QSet<QWidget*>& placing) {
    switch (c.target()) {
    case T::Absolute:
        return 0;
    case T::Parent:
        return edge(QRectF(view()->rect()), c.targetAttribute());
    case T::SafeArea:
        return edge(safeRect(view()), c.targetAttribute());
    case T::Self:
        return edge(own, c.targetAttribute());
    case T::Sibling: {
        auto* sibling = view()->findChild<QWidget*>(c.sibling(), Qt::FindDirectChildrenOnly);
        // A name that matches no sibling counts as position 0, leaving just the constant.
        if (!sibling) return 0;
        // A sibling that is being placed (a cycle) is read where it stands.
        const QRectF frame = placing.contains(sibling) || constraintsOf(sibling).isEmpty()
                                 ? ViewLayer::of(sibling).frame()
                                 : place(sibling, placing);
        return edge(frame, c.targetAttribute());
    }
    }
    return 0;
}

QRectF AnchorLayout::place(QWidget* child, QSet<QWidget*>& placing) {
    placing.insert(child);
    ViewLayer& layer = ViewLayer::of(child);
    QRectF frame = layer.frame();
    // Two rounds, so a size that follows the other axis (height=width*0.75) sees it.
    for (int round = 0; round < 2; ++round) {
        std::optional<double> values[int(A::ClearLeft) + 1];
        for (const auto* c : constraintsOf(child)) {
            if (!c->isActive()) continue;
            const double base = reference(*c, frame, placing) * c->multiplier();
            values[int(c->attribute())] =
                c->isInset() ? base - c->constant() : base + c->constant();
        }
        auto [x, w] = solveAxis(values[int(A::Left)], values[int(A::Right)], values[int(A::Width)],
                                values[int(A::CenterX)], frame.x(), frame.width());
        if (const auto most = values[int(A::MaxWidth)]; most && w > *most) {
            x += (w - std::max(0.0, *most)) / 2;
            w = std::max(0.0, *most);
        }
        if (const auto clear = values[int(A::ClearLeft)]; clear && x < *clear)
            std::tie(x, w) = clearOf(*clear, x, w, child->sizeHint().width());
        const auto [y, h] =
            solveAxis(values[int(A::Top)], values[int(A::Bottom)], values[int(A::Height)],
                      values[int(A::CenterY)], frame.y(), frame.height());
        frame = QRectF(x, y, std::max(0.0, w), std::max(0.0, h));
    }
    if (frame != layer.frame()) layer.setFrame(frame);
    placing.remove(child);
    return frame;
}

bool AnchorLayout::eventFilter(QObject* watched, QEvent* event) {
    // Both run the layout at once, not on the next turn, so the children follow the view's new
    // size without delay.
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layout();
    return false;
}

} // namespace duet
