/*
 * Checks the easing curves as plain functions and then the shared animator that feeds their values
 * to callbacks. The animator tests start an animation, move time on with settle and look at what
 * the step and completion callbacks recorded. Cancelling, finishing early and repeating steps are
 * covered too.
 */
#include "UiFixture.h"
#include "platform/ui/Animator.h"

#include <cmath>

namespace duet::test {
namespace {

TEST(AnimationCurve, EveryCurveStartsAtZeroEndsAtOneAndRisesOnTheWay) {
    const AnimationCurve curves[] = {
        AnimationCurve::linear(),     AnimationCurve::easeIn(),
        AnimationCurve::easeOut(),    AnimationCurve::easeInOut(),
        AnimationCurve::spring(1, 0), AnimationCurve::spring(0.5, 0.1)};
    for (const auto& curve : curves) {
        SCOPED_TRACE(int(curve.kind));
        // Both ends are compared exactly, springs included, so an animation lands on its target
        // with no remainder. The check at 0.98 keeps the final jump to 1 small.
        EXPECT_EQ(curve.value(0, 2), 0);
        EXPECT_EQ(curve.value(1, 2), 1);
        EXPECT_GT(curve.value(0.3, 2), 0);
        EXPECT_NEAR(curve.value(0.98, 2), 1, 0.05) << "settled by the end";
    }
    EXPECT_LT(AnimationCurve::easeIn().value(0.5, 1), 0.5);
    EXPECT_GT(AnimationCurve::easeOut().value(0.5, 1), 0.5);
    EXPECT_NEAR(AnimationCurve::easeInOut().value(0.5, 1), 0.5, 1e-6);
    double peak = 0;
    for (double t = 0; t < 1; t += 0.01)
        peak = std::max(peak, AnimationCurve::spring(0.5, 0.1).value(t, 2));
    EXPECT_GT(peak, 1.05) << "a damping of 0.5 overshoots";
}

class AnimatorTest : public UiTest {};

TEST_F(AnimatorTest, AnAnimationStepsOnTheVirtualClockAndEndsExactlyAtOne) {
    std::vector<double> steps;
    bool finished = false;
    // Half a second of movement after a delay of a quarter: the settles reach 0.25, 0.5 and 0.8
    // seconds, which is the end of the delay, the halfway point and past the finish at 0.75.
    Animator::shared().start(
        0.5, 0.25, AnimationCurve::linear(), [&](double p) { steps.push_back(p); },
        [&](bool f) { finished = f; });
    settle(0.25);
    EXPECT_TRUE(steps.empty() || steps.back() == 0) << "nothing moves during the delay";
    settle(0.25);
    ASSERT_FALSE(steps.empty());
    // A tolerance of 1/30 in progress is 1/60 of a second here.
    EXPECT_NEAR(steps.back(), 0.5, 1.0 / 30);
    EXPECT_FALSE(finished);
    settle(0.3);
    EXPECT_EQ(steps.back(), 1);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(Animator::shared().isAnimating());
}

TEST_F(AnimatorTest, CancelStopsWhereItIsAndFinishAllJumpsToTheEnd) {
    double last = -1;
    // The flag starts out true so that the false passed on cancelling is visible.
    bool cancelledFinished = true, finishedAll = false;
    const auto id = Animator::shared().start(
        1, 0, AnimationCurve::linear(), [&](double p) { last = p; },
        [&](bool f) { cancelledFinished = f; });
    settle(0.5);
    Animator::shared().cancel(id);
    const double stopped = last;
    settle(1);
    EXPECT_EQ(last, stopped);
    EXPECT_FALSE(cancelledFinished);

    Animator::shared().start(
        1, 0, AnimationCurve::linear(), [&](double p) { last = p; },
        [&](bool f) { finishedAll = f; });
    // No settle follows, so the last step and the completion must both run inside this call.
    Animator::shared().finishAll();
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(finishedAll);
}

TEST_F(AnimatorTest, RepeatingStepsSeeTheSecondsSinceTheirStartUntilCancelled) {
    double seconds = 0;
    // A repeating step receives elapsed seconds, not a fraction up to 1, and has no end of its
    // own.
    const auto id = Animator::shared().startRepeating([&](double s) { seconds = s; });
    settle(1);
    EXPECT_NEAR(seconds, 1, 1.0 / 30);
    Animator::shared().cancel(id);
    EXPECT_FALSE(Animator::shared().isAnimating());
}

} // namespace
} // namespace duet::test
