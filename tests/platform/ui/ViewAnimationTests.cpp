/*
 * Drives animations of constraints, alpha, transforms and cross-dissolves on real widgets, and
 * samples them before, during and after the run. The fixture lays out a 480-high sheet at the
 * bottom of the window and a small free-standing badge. Each case starts an animation, checks the
 * state right after the call, then lets time pass with settle().
 */
#include "UiFixture.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewLayer.h"

#include <QLabel>

namespace duet::test {
namespace {

class ViewAnimationTest : public UiTest {
protected:
    ViewAnimationTest() {
        sheet = new QWidget(window_->content());
        sheet->setObjectName("containerView");
        AnchorLayout::anchor(sheet, "left=0; right=0; bottom=0; height=480 #viewHeightConst",
                             "test");
        badge = new QWidget(window_->content());
        badge->setGeometry(10, 10, 40, 40);
        window_->show();
        // The constraints must be resolved once before a case starts, so that the sheet has its
        // 480 height to animate from.
        AnchorLayout::layoutIfNeeded(window_.get());
        height = sheet->findChild<LayoutConstraint*>("viewHeightConst");
    }
    QWidget* sheet;
    QWidget* badge;
    LayoutConstraint* height;
};

TEST_F(ViewAnimationTest, AConstraintChangeAndAnAlphaChangeGlideTogetherAndThenComplete) {
    bool finished = false;
    ViewAnimation::animate(
        0.4, 0, AnimationCurve::linear(),
        [&] {
            height->setConstant(280);
            ViewLayer::of(badge).setAlpha(0);
        },
        [&](bool f) { finished = f; });
    EXPECT_EQ(sheet->height(), 480) << "it starts where it was";
    EXPECT_EQ(ViewLayer::of(badge).alpha(), 1);
    settle(0.2);
    // Half of the 0.4 s has passed on a linear curve: 480 - (480 - 280) / 2 = 380, and alpha is
    // halfway from 1 to 0. The tolerances absorb timer jitter.
    EXPECT_NEAR(sheet->height(), 380, 10);
    EXPECT_NEAR(ViewLayer::of(badge).alpha(), 0.5, 0.05);
    settle(0.25);
    EXPECT_EQ(sheet->geometry(), QRect(0, 844 - 280, 390, 280));
    EXPECT_EQ(ViewLayer::of(badge).alpha(), 0);
    EXPECT_TRUE(finished);
}

TEST_F(ViewAnimationTest, ATransformSpringsBackToIdentity) {
    ViewLayer::of(sheet).setTransform({0, 120});
    ViewAnimation::animate(0.3, [&] { ViewLayer::of(sheet).setTransform({0, 0}); });
    EXPECT_EQ(sheet->y(), 844 - 480 + 120);
    settle(0.35);
    EXPECT_EQ(sheet->y(), 844 - 480);
}

TEST_F(ViewAnimationTest, ACrossDissolveFadesInAViewThatItShows) {
    badge->hide();
    bool finished = false;
    ViewAnimation::transition(
        badge, 0.3, true, [&] { badge->show(); }, [&](bool f) { finished = f; });
    // The change block has already run when transition() returns, so the badge is shown but still
    // fully transparent.
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(ViewLayer::of(badge).alpha(), 0);
    settle(0.35);
    EXPECT_EQ(ViewLayer::of(badge).alpha(), 1);
    EXPECT_TRUE(finished);
}

TEST_F(ViewAnimationTest, ACrossDissolveOfAChangedViewFadesAPictureOfItsOldLookAway) {
    ViewAnimation::transition(badge, 0.5, true,
                              [&] { ViewLayer::of(badge).setBackgroundColor(Qt::red); });
    auto* picture = window_->content()->findChild<QLabel*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), badge->geometry());
    settle(0.6);
    // A widget released with deleteLater() goes away when its DeferredDelete event is handled, so
    // those events are flushed before looking for the label again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window_->content()->findChild<QLabel*>(), nullptr);
}

} // namespace
} // namespace duet::test
