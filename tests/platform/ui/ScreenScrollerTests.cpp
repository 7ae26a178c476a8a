#include "UiFixture.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenScroller.h"
#include "platform/ui/ViewLayer.h"

#include <QApplication>
#include <QWheelEvent>

namespace duet::test {
namespace {

// A bottom sheet 540 points tall, as the save sheets are, with a button at its foot.
class ScreenScrollerTest : public UiTest {
protected:
    ScreenScrollerTest() {
        screen = new QWidget(window_->content());
        AnchorLayout::anchor(screen, "left=0; right=0; top=0; bottom=0", "test");
        sheet = new QWidget(screen);
        AnchorLayout::anchor(sheet, "left=0; right=0; bottom=0; height=540", "test");
        foot = new Button(sheet);
        foot->setObjectName("download");
        AnchorLayout::anchor(foot, "left=16; right=16; bottom=20; height=50", "test");
        scroller = ScreenScroller::keepWhole(screen, sheet, 40);
        window_->show();
        QApplication::setActiveWindow(window_.get());
    }
    void wheel(int notches) {
        QWheelEvent e(QPointF(10, 10), screen->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(screen, &e);
    }
    QWidget* screen;
    QWidget* sheet;
    Button* foot;
    ScreenScroller* scroller;
};

TEST_F(ScreenScrollerTest, ATallWindowChangesNothing) {
    AnchorLayout::layoutIfNeeded(window_.get());
    EXPECT_EQ(screen->geometry(), window_->content()->rect());
    EXPECT_EQ(sheet->geometry(), QRect(0, 844 - 540, 390, 540));
    wheel(-3);
    EXPECT_EQ(scroller->offset(), 0);
}

TEST_F(ScreenScrollerTest, AShortWindowHoldsTheSheetWholeAndScrollsToEveryPartOfIt) {
    window_->setOrientation(Orientation::Landscape);
    AnchorLayout::layoutIfNeeded(window_.get());
    ASSERT_EQ(window_->height(), 390);
    EXPECT_EQ(screen->height(), 580) << "the sheet and a strip above it";
    EXPECT_EQ(sheet->geometry().top(), 40);
    wheel(-2);
    EXPECT_EQ(scroller->offset(), 80);
    wheel(-10);
    EXPECT_EQ(scroller->offset(), 190) << "down to the sheet's foot and no further";
    EXPECT_EQ(ViewLayer::of(screen).translation(), QPointF(0, -190));
    wheel(20);
    EXPECT_EQ(scroller->offset(), 0);
    foot->clearFocus(); // the window's activation may have given it the focus already
    foot->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(scroller->offset(), 170);
    const int footBottom = foot->mapTo(window_->content(), QPoint(0, foot->height())).y();
    EXPECT_LE(footBottom, window_->height()) << "a control taking the focus comes into view";
}

} // namespace
} // namespace duet::test
