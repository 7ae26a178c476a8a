/*
 * Checks two overlays that find the window by themselves: a progress overlay that blocks clicks
 * until dismissed, and a toast that removes itself. The fixture shows the window first, and settle
 * carries the toast through its stages.
 */
#include "UiFixture.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewLayer.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

namespace duet::test {
namespace {

class OverlayTest : public UiTest {
protected:
    OverlayTest() { window_->show(); }
};

TEST_F(OverlayTest, TheProgressOverlayCoversTheWindowAndTakesTheClicksMeantForTheScreen) {
    auto* button = new QPushButton("Download", window_->content());
    button->setGeometry(100, 400, 190, 44);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    ProgressOverlay::show("Please Wait...");
    ASSERT_TRUE(ProgressOverlay::isVisible());
    EXPECT_EQ(ProgressOverlay::current()->status(), "Please Wait...");
    EXPECT_EQ(ProgressOverlay::current()->geometry(), window_->content()->rect());
    // The click goes to whatever lies on top at that point. Sending it to the button directly
    // would pass the overlay by and prove nothing.
    QTest::mouseClick(window_->content()->childAt(150, 420), Qt::LeftButton);
    EXPECT_EQ(clicks, 0);

    ProgressOverlay::dismiss();
    EXPECT_FALSE(ProgressOverlay::isVisible());
    QTest::mouseClick(window_->content()->childAt(150, 420), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(OverlayTest, AToastSpringsInFromTheRightWaitsFadesAndGoesAway) {
    QPointer<QWidget> toast = Toast::show("Image saved successfully in Photos");
    ASSERT_TRUE(toast);
    // It starts one full width, 390, to the right of its resting place.
    EXPECT_EQ(toast->geometry(), QRect(390, 50, 390, 50));
    EXPECT_EQ(toast->accessibleName(), "Image saved successfully in Photos");
    settle(2.05);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->geometry(), QRect(0, 50, 390, 50));
    // This is 2.95 s after the start, just before the fade.
    settle(0.9);
    EXPECT_EQ(ViewLayer::of(toast).alpha(), 1) << "it waits a second before fading";
    settle(2.2);
    queue_->runPending();
    // Deferred deletions need an event loop or this explicit call; afterwards the QPointer reads
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(toast);
}

} // namespace
} // namespace duet::test
