// The navigation stack: pushing and popping with the screens' appearance calls, the
// bottom screen staying, refusals, back on Esc, and screens finding their stack.
#include "UiFixture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewLayer.h"

#include <algorithm>

namespace duet::test {
namespace {

// Screens made by the fixture write their appearance calls into one shared log, so the order of
// calls between two screens can be compared as a single list.
class NavigationTest : public UiTest {
protected:
    std::shared_ptr<LoggingController> screen(const std::string& name) {
        return std::make_shared<LoggingController>(name, log);
    }
    // Shared with each screen made here, so the log lives as long as any of them.
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

TEST_F(NavigationTest, PushSlidesOverThePreviousScreenAndPopUncoversIt) {
    auto first = screen("First"), second = screen("Second");
    auto stack = std::make_shared<NavigationController>(first);
    window_->setRootViewController(stack);
    window_->show();
    settle();
    // Drops the calls made while the first screen was shown, leaving only those of the push.
    log->clear();

    stack->pushViewController(second, true);
    // Half way the new screen is still sliding in from the right.
    settle(NavigationController::transitionDuration / 2);
    EXPECT_GT(second->view()->x(), 0);
    EXPECT_LT(second->view()->x(), stack->view()->width());
    settle();
    // Once settled, the new screen fills the stack and the covered one is hidden.
    EXPECT_EQ(second->view()->geometry(), stack->view()->rect());
    EXPECT_FALSE(first->view()->isVisible());
    EXPECT_EQ(stack->topViewController(), second.get());
    // The new view loads first. Then the leaving screen is told before the arriving one, and both
    // did calls wait for the slide to end.
    EXPECT_EQ(*log, (std::vector<std::string>{"Second: didLoad", "First: willDisappear",
                                              "Second: willAppear", "First: didDisappear",
                                              "Second: didAppear"}));
    log->clear();

    // The popped screen is returned at once, while the slide back is still to run.
    EXPECT_EQ(stack->popViewController(true), second);
    settle();
    EXPECT_EQ(stack->topViewController(), first.get());
    EXPECT_TRUE(first->view()->isVisible());
    EXPECT_FALSE(second->view()->isVisible());
    // On a pop the uncovered screen hears willAppear first, the reverse of a push. It has no
    // didLoad, since its view was kept.
    EXPECT_EQ(*log, (std::vector<std::string>{"First: willAppear", "Second: willDisappear",
                                              "Second: didDisappear", "First: didAppear"}));
    // The bottom screen stays.
    EXPECT_EQ(stack->popViewController(false), nullptr);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

// A stack presented with screens already pushed: its top screen appears and leaves with it,
// the screens beneath hear nothing.
TEST_F(NavigationTest, TheTopScreenAppearsAndLeavesWithTheStack) {
    auto home = screen("Home"), bottom = screen("Bottom"), top = screen("Top");
    window_->setRootViewController(home);
    window_->show();
    settle();
    auto stack = std::make_shared<NavigationController>(bottom);
    stack->pushViewController(top, false);
    log->clear();
    home->present(stack, true);
    settle();
    EXPECT_EQ(std::count(log->begin(), log->end(), "Top: willAppear"), 1);
    EXPECT_EQ(std::count(log->begin(), log->end(), "Top: didAppear"), 1);
    EXPECT_EQ(std::count_if(log->begin(), log->end(),
                            [](const std::string& line) {
                                return line.rfind("Bottom", 0) == 0 && line != "Bottom: didLoad";
                            }),
              0);
    log->clear();
    stack->dismiss(true);
    settle();
    EXPECT_EQ(std::count(log->begin(), log->end(), "Top: willDisappear"), 1);
    EXPECT_EQ(std::count(log->begin(), log->end(), "Top: didDisappear"), 1);
}

TEST_F(NavigationTest, RefusesAScreenTwiceAndEscGoesBack) {
    auto first = screen("First"), second = screen("Second");
    auto stack = std::make_shared<NavigationController>(first);
    window_->setRootViewController(stack);
    window_->show();
    stack->pushViewController(second, false);
    // Pushing the same screen again changes nothing but the console: the stack still holds two.
    stack->pushViewController(second, false);
    EXPECT_TRUE(consoleHas("already in the stack"));
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_EQ(NavigationController::of(second.get()), stack.get());
    // The lookup finds the stack that holds a controller, and this one is the window's root, held
    // by no stack.
    EXPECT_EQ(NavigationController::of(stack.get()), nullptr);
    stack->escapePressed();
    settle();
    EXPECT_EQ(stack->topViewController(), first.get());
    // Popping also breaks the link, so a removed screen no longer finds its old stack.
    EXPECT_EQ(NavigationController::of(second.get()), nullptr);
}

// Screens pushed before the stack shows are laid in when its view loads, the top one
// visible.
TEST_F(NavigationTest, ScreensPushedBeforeShowingAreInstalledOnLoad) {
    auto first = screen("First"), second = screen("Second");
    auto stack = std::make_shared<NavigationController>(first);
    // Animation is asked for, but the stack is not in a window yet; after settling the result is
    // simply the top screen in place.
    stack->pushViewController(second, true);
    window_->setRootViewController(stack);
    window_->show();
    settle();
    EXPECT_TRUE(second->view()->isVisible());
    EXPECT_FALSE(first->view()->isVisible());
    EXPECT_EQ(second->view()->parentWidget(), stack->view());
}

} // namespace
} // namespace duet::test
