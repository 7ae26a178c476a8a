#include "platform/ui/ViewController.h"

#include "platform/base/MainQueue.h"
#include "platform/ui/AccessibleRoles.h"
#include "platform/ui/AccessibleView.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewLayer.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace duet {

namespace {

constexpr double presentDuration = 0.4;
constexpr double dismissDuration = 0.3;
constexpr double dissolveDuration = 0.3;
// Pins a screen's view to all four edges of its host, so it follows the host's size.
constexpr const char* fillAnchors = "left=0; right=0; top=0; bottom=0";

// Forwards the root view's resizes to viewDidLayoutSubviews.
class LayoutWatcher : public QObject {
public:
    LayoutWatcher(QWidget* view, ViewController* owner) : QObject(view), owner_(owner) {
        view->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || event->type() != QEvent::Resize) return false;
        // The anchors' own watch on the view may come after this one: without them first,
        // the screen would measure its children at the size before.
        AnchorLayout::layoutChildren(static_cast<QWidget*>(watched));
        owner_->viewDidLayoutSubviews();
        return false;
    }

private:
    ViewController* owner_;
};

} // namespace

ViewController::ViewController(std::string interfaceName)
    : interfaceName_(std::move(interfaceName)) {}

// Other holders of a shared_ptr can keep a child or a presented screen alive after this one, so
// their raw back pointers are cleared first. The view may already be gone with its host; the
// QPointer is null then, and deleting null does nothing.
ViewController::~ViewController() {
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
    delete view_.data();
}

// Uses the dynamic type, so a subclass gets its own name without overriding this. Namespaces are
// cut at the last "::": for "duet::Home" it is found at index 4, and the text from index 6 is
// "Home". If demangling fails, the raw type name is used instead.
std::string ViewController::className() const {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string full = status == 0 && name ? name : typeid(*this).name();
    // The demangler allocates the buffer with malloc, so it has to be released with free; null is
    // fine here.
    std::free(name);
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

QWidget* ViewController::view() {
    if (view_) return view_;
    view_ = loadView();
    if (!view_) view_ = new QWidget;
    if (view_->objectName().isEmpty()) view_->setObjectName("view");
    view_->setAccessibleDescription(QString::fromStdString(className()));
    view_->setProperty(screenProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    new LayoutWatcher(view_, this);
    viewDidLoad();
    reportUnnamedControls(view_, className());
    return view_;
}

QWidget* ViewController::loadView() {
    if (interfaceName_.empty()) return new QWidget;
    return InterfaceFile::load(interfaceName_);
}

QObject* ViewController::findOutlet(const char* name) const {
    if (!view_) return nullptr;
    const QString wanted = QString::fromUtf8(name);
    // findChild looks only at descendants, so the root has to be compared separately.
    if (view_->objectName() == wanted) return view_;
    return view_->findChild<QObject*>(wanted);
}

void ViewController::reportMissingOutlet(const char* name, const char* type) {
    console().line("Outlet " + std::string(name) + " (" + type + ") missing in " + className() +
                   "; using a hidden stand-in");
}

QMarginsF ViewController::safeAreaInsets() const {
    return view_ && view_->window() ? AnchorLayout::safeAreaInsets(view_->window()) : QMarginsF();
}

// The host is stored before view() may trigger loading, so viewDidLoad can already ask for host().
// Layout runs before show, so the view first appears at its final size.
void ViewController::setWindowHost(QWidget* host) {
    windowHost_ = host;
    QWidget* v = view();
    v->setParent(host);
    AnchorLayout::anchor(v, fillAnchors, QString::fromStdString(className()));
    AnchorLayout::layoutIfNeeded(host);
    v->show();
}

// Only a window's root has a host of its own. Any other screen climbs through its presenter, or
// through its parent when it has none, until a root is reached; the result is null when the chain
// ends without one.
QWidget* ViewController::host() const {
    if (windowHost_) return windowHost_;
    return presenting_ ? presenting_->host() : (parent_ ? parent_->host() : nullptr);
}

ViewController* ViewController::topPresentedViewController() {
    ViewController* top = this;
    while (top->presented_)
        top = top->presented_.get();
    return top;
}

// A root screen has no presenter, so Esc leaves it alone.
void ViewController::escapePressed() {
    if (presenting_) dismiss(true);
}

void ViewController::refuse(const std::string& what, const ViewController& other) {
    console().line("Attempt to " + what + " " + other.className() + " on " + className() +
                   (presented_ ? " which is already presenting " + presented_->className()
                               : " while a transition is in progress"));
}

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
    if (!controller) return;
    if (presented_ || transitioning_) return refuse("present", *controller);
    if (controller->presenting_ || controller.get() == this) {
        console().line("Attempt to present " + controller->className() +
                       " which is already presented");
        return;
    }
    if (!host()) {
        console().line("Attempt to present " + controller->className() + " on " + className() +
                       " whose view is not in a window");
        return;
    }
    presented_ = std::move(controller);
    presented_->presenting_ = this;
    rememberFocus();
    runPresentation(animated, std::move(completion));
}

// The will-callbacks run before the view moves, the new screen's first. A full-screen presentation
// also sends the presenter its disappear callbacks; any other style leaves it visible and tells it
// nothing.
void ViewController::runPresentation(bool animated, std::function<void()> completion) {
    auto presented = presented_;
    presented->view(); // loaded before it hears that it will appear
    const bool covers = presented->modalPresentationStyle == ModalPresentationStyle::FullScreen;
    transitioning_ = true;
    presented->transitioning_ = true;
    presented->beginAppearance(true, animated);
    if (covers) beginAppearance(false, animated);
    std::weak_ptr<ViewController> self = weak_from_this();
    // The closure's shared_ptr keeps the presented screen alive until the transition ends. The raw
    // this is touched only after the weak pointer shows that the presenter still exists.
    transition(*presented, true, animated, [this, self, presented, covers, animated, completion] {
        if (self.expired()) return;
        transitioning_ = false;
        presented->transitioning_ = false;
        presented->endAppearance(true, animated);
        if (covers) {
            // Hidden only now, since the presenter must stay visible beneath the incoming view
            // while that still slides or fades.
            if (view_) view_->hide();
            endAppearance(false, animated);
        }
        if (completion) completion();
    });
}

// Works from either side. If A presents B and B presents nothing, calling this on B passes the
// request to A, which closes B. If B presents C, the same call closes C and B stays.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
    if (!presented_) {
        if (presenting_) presenting_->dismiss(animated, std::move(completion));
        return;
    }
    if (transitioning_ || presented_->transitioning_) return refuse("dismiss", *presented_);
    runDismissal(animated, std::move(completion));
}

void ViewController::runDismissal(bool animated, std::function<void()> completion) {
    auto presented = presented_;
    // Screens stacked above the one being closed leave with it, without their own animation.
    if (auto* above = presented->presented_.get()) {
        above->beginAppearance(false, false);
        presented->presented_.reset();
    }
    const bool covered = presented->modalPresentationStyle == ModalPresentationStyle::FullScreen;
    transitioning_ = true;
    presented->transitioning_ = true;
    presented->beginAppearance(false, animated);
    if (covered) {
        if (view_) view_->show();
        beginAppearance(true, animated);
    }
    std::weak_ptr<ViewController> self = weak_from_this();
    transition(*presented, false, animated, [this, self, presented, covered, animated, completion] {
        if (self.expired()) return;
        transitioning_ = false;
        presented->transitioning_ = false;
        presented->endAppearance(false, animated);
        if (covered) endAppearance(true, animated);
        presented->presenting_ = nullptr;
        if (presented_ == presented) presented_.reset();
        if (!presented_) restoreFocus();
        if (completion) completion();
    });
}

void ViewController::transition(ViewController& moving, bool in, bool animated,
                                std::function<void()> done) {
    QWidget* host = this->host();
    QWidget* v = moving.view();
    if (in) {
        v->setParent(host);
        AnchorLayout::anchor(v, fillAnchors, QString::fromStdString(moving.className()));
        AnchorLayout::layoutIfNeeded(host);
        v->show();
        v->raise();
        FocusScope::enter(v);
    }
    QPointer<QWidget> guard(v);
    auto finish = [guard, in, done = std::move(done)](bool) {
        if (guard && !in) {
            guard->hide();
            guard->setParent(nullptr);
        }
        done();
    };
    if (!animated) {
        mainQueue().async([finish] { finish(true); });
        return;
    }
    ViewLayer& layer = ViewLayer::of(v);
    if (moving.modalTransitionStyle == ModalTransitionStyle::CrossDissolve) {
        const double from = in ? 0 : layer.alpha(), to = in ? 1 : 0;
        layer.setAlpha(from);
        Animator::shared().start(
            dissolveDuration, 0, AnimationCurve::easeInOut(),
            [guard, from, to](double p) {
                if (guard) ViewLayer::of(guard).setAlpha(from + (to - from) * p);
            },
            finish);
        return;
    }
    const double height = host ? host->height() : v->height();
    const double from = in ? height : layer.translation().y(), to = in ? 0 : height;
    layer.setTransform({0, from});
    Animator::shared().start(
        in ? presentDuration : dismissDuration, 0,
        in ? AnimationCurve::easeOut() : AnimationCurve::easeIn(),
        [guard, from, to](double p) {
            if (guard) ViewLayer::of(guard).setTransform({0, from + (to - from) * p});
        },
        finish);
}

void ViewController::rememberFocus() {
    QWidget* focused = QApplication::focusWidget();
    focusBeforePresenting_ = view_ && focused && view_->isAncestorOf(focused) ? focused : nullptr;
}

// Back where the person left off before the screen above opened, or at the screen itself.
void ViewController::restoreFocus() {
    if (!view_ || !view_->isVisible()) return;
    if (focusBeforePresenting_ && focusBeforePresenting_->isVisible())
        focusBeforePresenting_->setFocus(Qt::OtherFocusReason);
    else
        FocusScope::enter(view_);
    focusBeforePresenting_ = nullptr;
}

void ViewController::beginAppearance(bool appearing, bool animated) {
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
}

void ViewController::endAppearance(bool appearing, bool animated) {
    if (appearing)
        viewDidAppear(animated);
    else
        viewDidDisappear(animated);
}

// Leaving the old parent first keeps a child in one list at most; adding a child again moves it to
// the end. Only the relation is recorded: the child's view is not placed anywhere.
void ViewController::addChild(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this) return;
    child->removeFromParent();
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // The parent's list may hold the last other reference, so this one keeps the screen alive
    // until the erase is done.
    auto self = shared_from_this();
    parent_ = nullptr;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
}

} // namespace duet
