/*
 * Presents, dismisses and nests view controllers in a real window, and checks the order of their
 * lifecycle calls. The controllers made here append to one shared log, so calls from presenter and
 * presented screen appear in a single sequence. Cases start a transition, look at what happened
 * synchronously, then use settle() or the main queue to let the rest arrive. Refused presentations
 * and missing outlets are checked through the console lines they leave.
 */
#include "UiFixture.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewLayer.h"

#include <QLabel>

namespace duet::test {
namespace {

using Log = std::vector<std::string>;

class ViewControllerTest : public UiTest {
protected:
    ViewControllerTest() {
        root = std::make_shared<LoggingController>("Root", log);
        window_->setRootViewController(root);
        window_->show();
        // Showing the window sends the root through its own appearance, so those entries are
        // dropped. The vector is cleared in place because the controllers hold the same one.
        log->clear();
    }
    std::shared_ptr<LoggingController> make(const std::string& name) {
        return std::make_shared<LoggingController>(name, log);
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<LoggingController> root;
};

TEST_F(ViewControllerTest,
       FullScreenPresentationRunsTheLifecycleInOrderAndCompletesAfterTheAnimation) {
    auto sheet = make("Sheet");
    root->present(sheet, true, [this] { log->push_back("completion"); });
    // These three calls are made before present() returns; the did-calls and the completion wait
    // for the animation.
    EXPECT_EQ(*log, (Log{"Sheet: didLoad", "Sheet: willAppear", "Root: willDisappear"}));
    settle(0.2);
    EXPECT_TRUE(root->view()->isVisible()) << "the presenter stays until it is covered";
    settle(0.3);
    EXPECT_EQ(*log, (Log{"Sheet: didLoad", "Sheet: willAppear", "Root: willDisappear",
                         "Sheet: didAppear", "Root: didDisappear", "completion"}));
    EXPECT_EQ(root->presentedViewController(), sheet.get());
    EXPECT_EQ(sheet->presentingViewController(), root.get());
    EXPECT_FALSE(root->view()->isVisible());
    EXPECT_EQ(sheet->view()->geometry(), window_->content()->rect());

    log->clear();
    // The presented sheet dismisses itself here, while other cases call dismiss() on the
    // presenter; both close the sheet.
    sheet->dismiss(true, [this] { log->push_back("dismissed"); });
    settle();
    EXPECT_EQ(*log, (Log{"Sheet: willDisappear", "Root: willAppear", "Sheet: didDisappear",
                         "Root: didAppear", "dismissed"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(root->view()->isVisible());
}

TEST_F(ViewControllerTest, OverCurrentContextKeepsThePresenterOnScreenAndOutOfTheLifecycle) {
    auto sheet = make("Sheet");
    sheet->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    root->present(sheet, true);
    settle();
    // The log holds no Root entries: a presenter that stays visible neither disappears nor
    // reappears.
    EXPECT_EQ(*log, (Log{"Sheet: didLoad", "Sheet: willAppear", "Sheet: didAppear"}));
    EXPECT_TRUE(root->view()->isVisible());
    root->dismiss(true);
    settle();
    EXPECT_EQ(log->back(), "Sheet: didDisappear");
    EXPECT_FALSE(sheet->view()->isVisible());
}

TEST_F(ViewControllerTest, ASecondPresentationIsRefusedWithAConsoleLineWhileOneRunsOrStands) {
    auto first = make("First"), second = make("Second");
    bool secondCompleted = false;
    root->present(first, true);
    // Refused while the first animation is still running; the attempt after settle() is refused
    // because First is still presented. Neither attempt may run its completion, which is why both
    // set the same flag.
    root->present(second, true, [&] { secondCompleted = true; });
    EXPECT_TRUE(consoleHas("Attempt to present Second on Root which is already presenting First"));
    settle();
    root->present(second, false, [&] { secondCompleted = true; });
    settle();
    EXPECT_FALSE(secondCompleted);
    EXPECT_EQ(root->presentedViewController(), first.get());
    EXPECT_EQ(second->presentingViewController(), nullptr);
}

TEST_F(ViewControllerTest, DismissingFromTheBottomClosesEveryScreenAboveIt) {
    auto first = make("First"), second = make("Second");
    root->present(first, false);
    settle();
    first->present(second, false);
    settle();
    EXPECT_EQ(window_->topViewController(), second.get());
    bool done = false;
    // Root presents First and First presents Second, so one dismiss() at the bottom has to take
    // down both and still complete.
    root->dismiss(true, [&] { done = true; });
    settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(window_->topViewController(), root.get());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, UnanimatedPresentationCompletesOnTheNextMainQueueTurn) {
    bool done = false;
    root->present(make("Quick"), false, [&] { done = true; });
    // Even without an animation the completion is queued and not called inside present(), so
    // callers can rely on it running after present() has returned.
    EXPECT_FALSE(done);
    queue_->runPending();
    EXPECT_TRUE(done);
}

TEST_F(ViewControllerTest, PresentingFromAScreenOutsideAnyWindowIsRefused) {
    // This controller is neither a window's root nor presented by another, so its view has no
    // window to present in.
    auto loose = make("Loose");
    loose->present(make("Other"), true);
    EXPECT_TRUE(consoleHas("Attempt to present Other on Loose whose view is not in a window"));
    EXPECT_EQ(loose->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, EscClosesThePresentedScreen) {
    auto sheet = make("Sheet");
    root->present(sheet, false);
    settle();
    window_->topViewController()->escapePressed();
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, AMissingOutletIsReportedAndReplacedByAHiddenStandIn) {
    auto* label = root->outlet<QLabel>("nowhere");
    ASSERT_NE(label, nullptr);
    label->setText("still works");
    EXPECT_TRUE(label->isHidden());
    auto* constraint = root->outlet<LayoutConstraint>("noConstraint");
    constraint->setConstant(10);
    EXPECT_FALSE(constraint->isActive());
    EXPECT_TRUE(consoleHas("Outlet nowhere (QLabel) missing in Root"));
    EXPECT_TRUE(consoleHas("Outlet noConstraint (duet::LayoutConstraint) missing in Root"));
}

TEST_F(ViewControllerTest, ChildrenBelongToOneParentAtATime) {
    auto other = make("Other");
    auto child = make("Child");
    root->addChild(child);
    // Adding the child to a second parent takes it out of the first one's list without an explicit
    // removeFromParent().
    other->addChild(child);
    EXPECT_TRUE(root->children().empty());
    EXPECT_EQ(child->parentViewController(), other.get());
    child->removeFromParent();
    EXPECT_TRUE(other->children().empty());
}

TEST_F(ViewControllerTest, RootViewIsDescribedByItsClassName) {
    EXPECT_EQ(root->view()->accessibleDescription(), "Root");
}

} // namespace
} // namespace duet::test
