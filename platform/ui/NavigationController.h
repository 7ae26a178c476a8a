#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace duet {

// A stack of screens shown one at a time in the same place: pushing slides the new screen
// in from the right over the current one, popping slides the top one out again and shows
// the one beneath. The bottom screen stays; Esc (back) pops. The screens are the stack's
// children, so a screen finds its stack with NavigationController::of(this).
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(std::shared_ptr<ViewController> root);

    // The nearest stack that holds the screen; null when it is in none.
    static NavigationController* of(const ViewController* controller);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return children();
    }
    ViewController* topViewController() const;

    // A screen already in the stack is refused with a console line.
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The screen taken off the top; the bottom screen is never popped (nothing is returned).
    std::shared_ptr<ViewController> popViewController(bool animated);

    void escapePressed() override;

    // Seconds a push or pop slides for.
    static constexpr double transitionDuration = 0.35;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    // The stack appearing or leaving is its top screen appearing or leaving: a screen pushed
    // before the stack is presented hears it as it would after a push.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void install(ViewController& controller);
    void slide(ViewController& controller, bool in, bool animated, std::function<void()> done);

    bool sliding_ = false;
};

} // namespace duet
