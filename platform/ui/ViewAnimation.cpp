/*
 * Animates changes made by an ordinary callback. For animate, the state of a view tree is
 * recorded, the callback runs, layout settles, and the views that differ are put back and moved to
 * their new state by the shared animator. For transition, a picture of the view's old look is laid
 * over it and faded out while the real view already has its new content. Views are held by guarded
 * pointers, since they may be deleted while an animation runs.
 */
#include "platform/ui/ViewAnimation.h"

#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ViewLayer.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace duet {

namespace {

struct ViewState {
    QPointer<QWidget> view;
    QRectF frame;
    QPointF translation{0, 0};
    QPointF scale{1, 1};
    double alpha = 1;
};

ViewState stateOf(QWidget* w) {
    // A view without a layer counts as untransformed and opaque, at its widget geometry.
    ViewState s{w, QRectF(w->geometry())};
    if (const ViewLayer* layer = ViewLayer::find(w)) {
        s.frame = layer->frame();
        s.translation = layer->translation();
        s.scale = layer->scale();
        s.alpha = layer->alpha();
    }
    return s;
}

std::vector<ViewState> snapshot(QWidget* root) {
    std::vector<ViewState> states{stateOf(root)};
    // The search is recursive, so descendants at any depth are recorded, not just direct children.
    for (QWidget* w : root->findChildren<QWidget*>())
        states.push_back(stateOf(w));
    return states;
}

QPointF mix(QPointF a, QPointF b, double p) {
    return a + (b - a) * p;
}

// Writes only the properties that differ, leaving the others untouched at each step. A width going
// from 100 to 200 is 125 at p 0.25; p is not clamped, so a curve passing 1 overshoots.
void apply(const ViewState& from, const ViewState& to, double p) {
    if (!to.view) return;
    ViewLayer& layer = ViewLayer::of(to.view);
    if (from.frame != to.frame) {
        layer.setFrame(
            QRectF(mix(from.frame.topLeft(), to.frame.topLeft(), p),
                   QSizeF(from.frame.width() + (to.frame.width() - from.frame.width()) * p,
                          from.frame.height() + (to.frame.height() - from.frame.height()) * p)));
    }
    if (from.translation != to.translation || from.scale != to.scale)
        layer.setTransform(mix(from.translation, to.translation, p), mix(from.scale, to.scale, p));
    if (from.alpha != to.alpha) layer.setAlpha(from.alpha + (to.alpha - from.alpha) * p);
}

bool differs(const ViewState& a, const ViewState& b) {
    return a.frame != b.frame || a.translation != b.translation || a.scale != b.scale ||
           a.alpha != b.alpha;
}

QWidget* defaultRoot() {
    return AppWindow::current();
}

} // namespace

void ViewAnimation::animate(double duration, double delay, AnimationCurve curve,
                            const std::function<void()>& changes, Completion completion,
                            QWidget* root) {
    if (!root) root = defaultRoot();
    // With nothing to record, the changes take effect at once and the completion runs before this
    // call returns.
    if (!root) {
        if (changes) changes();
        if (completion) completion(true);
        return;
    }
    const auto before = snapshot(root);
    if (changes) changes();
    // Changed anchors move frames only when layout runs, so it must run before the end states are
    // read.
    AnchorLayout::layoutIfNeeded(root);
    std::vector<std::pair<ViewState, ViewState>> moves;
    for (const auto& from : before) {
        // The changes may have deleted a view. One they created is not in the earlier record, so
        // it appears in its final state without moving.
        if (!from.view) continue;
        const ViewState to = stateOf(from.view);
        if (!differs(from, to)) continue;
        // Back to the start at once, so the end state does not show before the animator's first
        // step, for instance during the delay.
        apply(from, to, 0);
        moves.emplace_back(from, to);
    }
    Animator::shared().start(
        duration, delay, curve,
        [moves](double p) {
            for (const auto& [from, to] : moves)
                apply(from, to, p);
        },
        std::move(completion));
}

void ViewAnimation::transition(QWidget* view, double duration, bool crossDissolve,
                               const std::function<void()>& changes, Completion completion) {
    if (!view || !crossDissolve) {
        if (changes) changes();
        // The changes are already visible; the animator gets no step function and serves only to
        // deliver the completion.
        Animator::shared().start(duration, 0, AnimationCurve::linear(), {}, std::move(completion));
        return;
    }
    // Read before the changes, which may show or hide the view. A view with a hidden ancestor also
    // counts as not visible.
    const bool wasShown = view->isVisible();
    QLabel* picture = nullptr;
    if (wasShown && view->parentWidget()) {
        // A sibling rather than a child, so the picture stays visible if the changes hide the
        // view. Mouse events pass through it to what lies beneath.
        picture = new QLabel(view->parentWidget());
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Must be taken before the changes run, or it would show the new look.
        picture->setPixmap(view->grab());
        picture->setGeometry(view->geometry());
    }
    if (changes) changes();
    const bool isShown = view->isVisible();
    QPointer<QWidget> target(view);
    QPointer<QLabel> old(picture);
    if (old) {
        old->show();
        old->raise();
    }
    // A view that was hidden fades in; otherwise the picture of its old look fades away.
    if (!wasShown && isShown) ViewLayer::of(view).setAlpha(0);
    Animator::shared().start(
        duration, 0, AnimationCurve::easeInOut(),
        [target, old, wasShown, isShown](double p) {
            if (!wasShown && isShown && target) ViewLayer::of(target).setAlpha(p);
            if (old) ViewLayer::of(old).setAlpha(1 - p);
        },
        [old, completion](bool finished) {
            // The picture is removed whether or not the animation finished, so an interrupted one
            // leaves no stale image over the view.
            if (old) old->deleteLater();
            if (completion) completion(finished);
        });
}

} // namespace duet
