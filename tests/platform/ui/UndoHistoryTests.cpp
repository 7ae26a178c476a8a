// The screens' undo history: steps in order, merged continuous changes, dropped redo,
// waiting and refused requests.
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/UndoHistory.h"

#include <QTest>

namespace duet::test {
namespace {

class UndoHistoryTest : public UiTest {
protected:
    void change(int to, UndoStep::MergeKey key = 0) {
        const int before = value;
        value = to;
        history.registerStep(std::make_unique<StateStep<int>>(apply, before, to, key));
    }
    int value = 0;
    std::vector<int> shown;
    StateStep<int>::Apply apply =
        std::make_shared<const std::function<void(const int&)>>([this](const int& v) {
            value = v;
            shown.push_back(v);
        });
    UndoHistory history;
};

TEST_F(UndoHistoryTest, StepsUndoAndRedoInOrderAndANewStepDropsTheUndoneOnes) {
    change(1);
    change(2);
    change(3);
    EXPECT_TRUE(shown.empty()) << "a recorded step was already made";
    history.undo();
    history.undo();
    EXPECT_EQ(value, 1);
    history.redo();
    EXPECT_EQ(value, 2);
    change(7);
    EXPECT_FALSE(history.canRedo());
    history.redo();
    EXPECT_EQ(value, 7);
    history.undo();
    history.undo();
    history.undo();
    history.undo();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 2, 2, 1, 0}));
}

TEST_F(UndoHistoryTest, StepsOfOneContinuousChangeFoldIntoOne) {
    const UndoStep::MergeKey drag = history.newMergeKey();
    for (int v : {1, 2, 3, 4})
        change(v, drag);
    change(5, history.newMergeKey());
    EXPECT_EQ(history.count(), 2);
    history.undo();
    history.undo();
    EXPECT_EQ(value, 0);
    history.redo();
    EXPECT_EQ(value, 4);
    // A drag that ends where it began leaves nothing behind.
    history.redo();
    const UndoStep::MergeKey back = history.newMergeKey();
    change(9, back);
    change(5, back);
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(value, 5);
}

TEST_F(UndoHistoryTest, RequestsWaitForABusyScreenAndAreRefusedByACoveredOne) {
    UndoHistory::Readiness readiness = UndoHistory::Readiness::Wait;
    history.setReadiness([&] { return readiness; });
    change(1);
    change(2);
    history.undo();
    history.undo();
    history.redo();
    EXPECT_EQ(value, 2);
    EXPECT_EQ(history.waiting(), 3u);
    readiness = UndoHistory::Readiness::Ready;
    history.resume();
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1}));
    readiness = UndoHistory::Readiness::Refuse;
    history.undo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(history.waiting(), 0u);
    EXPECT_TRUE(consoleHas("Undo is ignored while the screen is covered or moving"));
}

TEST_F(UndoHistoryTest, TheButtonsAndKeysOfTheScreen) {
    QWidget screen(window_.get());
    auto* undo = new Button(&screen);
    auto* redo = new Button(&screen);
    auto* other = new Button(window_.get());
    window_->show();
    history.attach(&screen, undo, redo);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    change(1);
    change(2);
    EXPECT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(redo->isEnabled());
    QApplication::setActiveWindow(window_.get());
    screen.setFocus();
    QTest::keyClick(&screen, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(undo->isEnabled());
    QTest::keyClick(&screen, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&screen, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(value, 2);
    // With the focus in another screen the keys are not this one's.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(value, 2);
}

} // namespace
} // namespace duet::test
