#include "UiFixture.h"
#include "platform/ui/GestureRecognizer.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <memory>

namespace duet::test {
namespace {

using State = GestureRecognizer::State;

class GestureTest : public UiTest {
protected:
    GestureTest() {
        view = new QWidget(window_->content());
        view->setGeometry(10, 10, 200, 200);
        window_->show();
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        // A move is caused by no button, so the held one is given only in the set of buttons, as
        // Qt does for real moves.
        QMouseEvent event(type, at, view->mapTo(window_.get(), at), view->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    void wheel(int notches, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QWheelEvent event(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(view, &event);
    }
    QWidget* view;
    std::vector<State> states;
};

TEST_F(GestureTest, ATapIsAPressAndReleaseThatStaysPut) {
    auto* tap =
        new TapGestureRecognizer(view, [&](GestureRecognizer& g) { states.push_back(g.state()); });
    mouse(QEvent::MouseButtonPress, {20, 20});
    // Two points across and one down still count as staying put, and the location reported is that
    // of the release.
    mouse(QEvent::MouseButtonRelease, {22, 21});
    EXPECT_EQ(states, (std::vector<State>{State::Ended}));
    EXPECT_EQ(tap->locationInView(), QPointF(22, 21));

    mouse(QEvent::MouseButtonPress, {20, 20});
    mouse(QEvent::MouseMove, {60, 20});
    mouse(QEvent::MouseButtonRelease, {60, 20});
    EXPECT_EQ(states.size(), 1u) << "a drag is no tap";
    tap->setEnabled(false);
    mouse(QEvent::MouseButtonPress, {20, 20});
    mouse(QEvent::MouseButtonRelease, {20, 20});
    EXPECT_EQ(states.size(), 1u) << "a disabled recogniser stays quiet";
}

TEST_F(GestureTest, APanReportsItsTranslationWhichTheActionMayReset) {
    std::vector<QPointF> translations;
    new PanGestureRecognizer(view, [&](GestureRecognizer& g) {
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        states.push_back(g.state());
        translations.push_back(pan.translationInView());
        // Zeroing makes the next translation count from the current point. Began is not zeroed, so
        // the first Changed still counts from the press.
        if (g.state() == State::Changed) pan.setTranslation({0, 0});
    });
    mouse(QEvent::MouseButtonPress, {20, 20});
    mouse(QEvent::MouseMove, {22, 22}); // inside the slop: nothing yet
    mouse(QEvent::MouseMove, {20, 60});
    mouse(QEvent::MouseMove, {20, 70});
    mouse(QEvent::MouseMove, {25, 75});
    mouse(QEvent::MouseButtonRelease, {25, 75});
    EXPECT_EQ(states,
              (std::vector<State>{State::Began, State::Changed, State::Changed, State::Ended}));
    // From the press at (20, 20), the point (20, 60) gives (0, 40) and (20, 70) gives (0, 50).
    // After the reset, (25, 75) is (5, 5) away from (20, 70), and the release on the same spot
    // adds nothing.
    EXPECT_EQ(translations, (std::vector<QPointF>{{0, 40}, {0, 50}, {5, 5}, {0, 0}}));
}

TEST_F(GestureTest, CtrlWheelPinchesAndEndsOnTheClockAfterTheLastNotch) {
    double scale = 0;
    new PinchGestureRecognizer(view, [&](GestureRecognizer& g) {
        states.push_back(g.state());
        scale = static_cast<PinchGestureRecognizer&>(g).scale();
    });
    wheel(1);
    wheel(1);
    // A notch multiplies the scale by 1.1, so two give 1.21 and one back gives 1.1 again.
    EXPECT_NEAR(scale, 1.21, 1e-9);
    settle(0.2);
    wheel(-1);
    EXPECT_NEAR(scale, 1.1, 1e-9);
    // 0.45 s have now passed since the second notch, but the third one started the wait afresh; it
    // runs out by 0.35 s.
    settle(0.25);
    EXPECT_EQ(states.back(), State::Changed) << "the last notch was only 0.25 s ago";
    settle(0.1);
    EXPECT_EQ(states,
              (std::vector<State>{State::Began, State::Changed, State::Changed, State::Ended}));
    wheel(1, Qt::NoModifier);
    EXPECT_EQ(states.size(), 4u) << "a plain wheel scrolls, it does not pinch";
}

} // namespace
} // namespace duet::test

namespace duet::test {
namespace {

TEST_F(GestureTest, OnAPinchableViewOneFingerStillPansAndTwoFingersPinch) {
    // The caller owns the device; deleting it also takes it off the window system's list.
    std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* screen = device.get();
    double scale = 1;
    std::vector<State> pans;
    new PinchGestureRecognizer(view, [&](GestureRecognizer& g) {
        scale = static_cast<PinchGestureRecognizer&>(g).scale();
    });
    new PanGestureRecognizer(view, [&](GestureRecognizer& g) { pans.push_back(g.state()); });
    QTest::touchEvent(view, screen).press(0, {20, 20});
    QTest::touchEvent(view, screen).move(0, {20, 60});
    QTest::touchEvent(view, screen).move(0, {20, 80});
    QTest::touchEvent(view, screen).release(0, {20, 80});
    EXPECT_EQ(pans, (std::vector<State>{State::Began, State::Changed, State::Ended}));

    QTest::touchEvent(view, screen).press(0, {50, 100}).press(1, {150, 100});
    QTest::touchEvent(view, screen).move(0, {25, 100}).move(1, {175, 100});
    QTest::touchEvent(view, screen).release(0, {25, 100}).release(1, {175, 100});
    EXPECT_NEAR(scale, 1.5, 1e-9);
    EXPECT_EQ(pans.size(), 3u) << "two fingers pinch, they do not pan";
}

} // namespace
} // namespace duet::test
