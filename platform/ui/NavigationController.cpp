#include "platform/ui/NavigationController.h"

#include "platform/ui/AnchorLayout.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewLayer.h"

#include <algorithm>

namespace duet {

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) addChild(std::move(root));
}

NavigationController* NavigationController::of(const ViewController* controller) {
    // The search starts at the parent, so a stack passed in gets the stack around it, not itself.
    for (const ViewController* c = controller; c; c = c->parentViewController())
        if (auto* stack = qobject_cast<NavigationController*>(c->parentViewController()))
            return stack;
    return nullptr;
}

ViewController* NavigationController::topViewController() const {
    return children().empty() ? nullptr : children().back().get();
}

QWidget* NavigationController::loadView() {
    auto* root = new QWidget;
    ViewLayer::of(root).setClipsToBounds(true);
    return root;
}

void NavigationController::viewDidLoad() {
    for (const auto& child : children())
        install(*child);
    // Comparing i + 1 keeps an empty stack from wrapping size() - 1 around; with three screens, 0
    // and 1 are hidden.
    for (size_t i = 0; i + 1 < children().size(); ++i)
        children()[i]->view()->hide();
}

void NavigationController::viewWillAppear(bool animated) {
    if (ViewController* top = topViewController()) top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated) {
    if (ViewController* top = topViewController()) top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated) {
    if (ViewController* top = topViewController()) top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated) {
    if (ViewController* top = topViewController()) top->viewDidDisappear(animated);
}

// The screen's view fills the stack's view whatever its size.
void NavigationController::install(ViewController& controller) {
    QWidget* child = controller.view();
    child->setParent(view());
    AnchorLayout::anchor(child, "left=0; right=0; top=0; bottom=0", "NavigationController");
    // setParent() hides a widget, so it has to be shown again explicitly.
    child->show();
    child->raise();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
    if (!controller) return;
    const auto& stack = children();
    if (std::find(stack.begin(), stack.end(), controller) != stack.end() || sliding_) {
        console().line(
            "NavigationController: refused to push " + controller->className() +
            (sliding_ ? " while another screen slides" : ": it is already in the stack"));
        return;
    }
    // Read before addChild(), which makes the new screen the top one.
    ViewController* below = topViewController();
    addChild(controller);
    if (!isViewLoaded()) return;
    install(*controller);
    AnchorLayout::layoutIfNeeded(view());
    if (below) below->viewWillDisappear(animated);
    controller->viewWillAppear(animated);
    slide(*controller, true, animated, [below, controller, animated] {
        if (below) {
            below->view()->hide();
            below->viewDidDisappear(animated);
        }
        controller->viewDidAppear(animated);
    });
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (children().size() < 2 || sliding_) return nullptr;
    std::shared_ptr<ViewController> top = children().back();
    ViewController* below = children()[children().size() - 2].get();
    if (isViewLoaded()) {
        below->view()->show();
        below->viewWillAppear(animated);
        top->viewWillDisappear(animated);
    }
    // Leaves the stack before the slide starts, so topViewController() already gives the screen
    // beneath while this one moves out.
    top->removeFromParent();
    if (!isViewLoaded()) return top;
    // The slide keeps the popped screen alive until its view has left.
    slide(*top, false, animated, [top, below, animated] {
        top->view()->hide();
        top->viewDidDisappear(animated);
        below->viewDidAppear(animated);
    });
    return top;
}

void NavigationController::slide(ViewController& controller, bool in, bool animated,
                                 std::function<void()> done) {
    ViewLayer& layer = ViewLayer::of(controller.view());
    // One stack width to the right: in a view 400 wide, a push runs from (400, 0) to (0, 0) and a
    // pop from (0, 0) to (400, 0).
    const QPointF away(view()->width(), 0);
    if (!animated) {
        layer.setTransform({0, 0});
        done();
        return;
    }
    sliding_ = true;
    layer.setTransform(in ? away : QPointF(0, 0));
    ViewAnimation::animate(
        transitionDuration, 0, AnimationCurve::easeInOut(),
        [&layer, in, away] { layer.setTransform(in ? QPointF(0, 0) : away); },
        [this, &layer, done = std::move(done)](bool) {
            // Cleared before done(), so a screen may push or pop from its did-hooks.
            sliding_ = false;
            layer.setTransform({0, 0});
            done();
        },
        view());
}

void NavigationController::escapePressed() {
    if (children().size() > 1)
        popViewController(true);
    else
        ViewController::escapePressed();
}

} // namespace duet
