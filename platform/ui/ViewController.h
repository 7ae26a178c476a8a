#pragma once

#include "platform/base/Console.h"

#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace duet {

class LayoutConstraint;

enum class ModalPresentationStyle {
    FullScreen,         // covers the presenter, which leaves the screen once it is covered
    OverCurrentContext, // the presenter stays visible beneath a translucent screen
};

enum class ModalTransitionStyle {
    CoverVertical, // slides up from the bottom edge, down again when dismissed
    CrossDissolve, // fades in and out
};

// A screen: a view made on first use (from the interface file of the screen's name when it
// has one), its lifecycle callbacks, modal presentation of other screens as layers inside
// the same window, and child screens. Screens are owned by shared_ptr: a presenter keeps
// what it presents, a parent its children, the window its root.
class ViewController : public QObject, public std::enable_shared_from_this<ViewController> {
    Q_OBJECT
public:
    // `interfaceName` names the interface file (NAME.ui among the resources) the view is
    // loaded from; empty means loadView builds it in code.
    explicit ViewController(std::string interfaceName = {});
    ~ViewController() override;

    // The class name a person or a tool knows the screen by (accessibility description).
    virtual std::string className() const;
    const std::string& interfaceName() const { return interfaceName_; }

    QWidget* view();
    bool isViewLoaded() const { return view_ != nullptr; }

    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewDidLayoutSubviews() {}
    // The window is about to change to this size (rotation).
    virtual void viewWillTransitionToSize(QSizeF /*size*/) {}
    // Esc on the top-most screen: by default it closes a presented screen, animated.
    virtual void escapePressed();
    // Enter on the top-most screen; nothing by default.
    virtual void returnPressed() {}

    // Modal presentation, one at a time: while this screen presents another, or a
    // transition of it runs, a second request is refused with a console line.
    void present(std::shared_ptr<ViewController> controller, bool animated,
                 std::function<void()> completion = {});
    // Closes what this screen presents (and everything above it); when it presents
    // nothing, asks its presenter to close it.
    void dismiss(bool animated, std::function<void()> completion = {});

    ViewController* presentingViewController() const { return presenting_; }
    ViewController* presentedViewController() const { return presented_.get(); }
    // The top of the chain of presentations that starts here.
    ViewController* topPresentedViewController();
    bool isBeingPresented() const { return transitioning_; }

    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;

    void addChild(std::shared_ptr<ViewController> child);
    void removeFromParent();
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }

    // The safe-area insets of the window the view is in (zero outside a window).
    QMarginsF safeAreaInsets() const;

    // The outlet of that name in the view: a widget (or layout constraint) whose objectName
    // is `name`. A missing outlet, or one of another type, is reported once on the console
    // and replaced by a hidden stand-in, so the screen works without it.
    template <class T> T* outlet(const char* name);

    // Internal: the window installs its root through this.
    void setWindowHost(QWidget* host);
    QWidget* host() const;

protected:
    // Builds the view: the interface file when there is one, else an empty view.
    virtual QWidget* loadView();

    // Wraps work for later (a timer, a queue, a completion) so that it runs only while this
    // screen still exists: `work` receives the screen as a `Screen`, then the call's own
    // arguments. The wrapper holds the screen weakly, so waiting work never keeps it alive.
    template <class Screen, class Work> auto whileAlive(Work work);

private:
    QObject* findOutlet(const char* name) const;
    void reportMissingOutlet(const char* name, const char* type);
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool appearing, bool animated);
    void refuse(const std::string& what, const ViewController& other);
    void runPresentation(bool animated, std::function<void()> completion);
    void runDismissal(bool animated, std::function<void()> completion);
    void transition(ViewController& moving, bool in, bool animated, std::function<void()> done);
    void rememberFocus();
    void restoreFocus();

    std::string interfaceName_;
    QPointer<QWidget> view_;
    QPointer<QWidget> windowHost_;
    ViewController* presenting_ = nullptr;
    std::shared_ptr<ViewController> presented_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    // Where the focus was in this screen when it presented another.
    QPointer<QWidget> focusBeforePresenting_;
    bool transitioning_ = false;
    bool viewDidLayoutHooked_ = false;
};

template <class Screen, class Work> auto ViewController::whileAlive(Work work) {
    return [weak = weak_from_this(), work = std::move(work)](auto&&... args) {
        if (auto screen = weak.lock())
            work(static_cast<Screen&>(*screen), std::forward<decltype(args)>(args)...);
    };
}

template <class T> T* ViewController::outlet(const char* name) {
    view();
    if (auto* found = qobject_cast<T*>(findOutlet(name))) return found;
    reportMissingOutlet(name, T::staticMetaObject.className());
    // The stand-in lives in the view, hidden, so the screen can set it like the real one.
    T* standIn = nullptr;
    if constexpr (std::is_base_of_v<QWidget, T>) {
        standIn = new T(view_);
        standIn->hide();
    } else {
        standIn = new T(view_);
    }
    standIn->setObjectName(QString::fromUtf8(name));
    return standIn;
}

} // namespace duet
