/*
 * Exercises scrolling, gliding and zooming by sending wheel, key, mouse and touch events to a
 * scroll view and reading back its offset and scale. Delegate callbacks in the fixture count
 * scrolls and zooms and record the scale at which zooming ended. Animations, glides and the
 * delayed end of a wheel zoom move on when settle() runs the clock, so input sent between two
 * settle() calls takes no time. Offsets grow as the content moves up or left.
 */
#include "UiFixture.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/ScrollView.h"

#include <QTest>
#include <QWheelEvent>

namespace duet::test {
namespace {

class ScrollViewTest : public UiTest {
protected:
    ScrollViewTest() {
        // The window's content is the Qt parent and deletes the view, hence the raw pointer.
        scroll = new ScrollView(window_->content());
        scroll->setGeometry(0, 0, 300, 400);
        scroll->delegate().didScroll = [this] { ++scrolls; };
        window_->show();
    }
    bool wheel(int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               QPointF at = {150, 200}) {
        // Qt counts 120 units for one wheel notch, and a positive count scrolls towards the top.
        // The result tells whether the view took the event or left it for a parent.
        QWheelEvent event(at, scroll->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll, &event);
        return event.isAccepted();
    }
    // A photo of 200 x 100 points seen through a 100 x 50 window, zoomable from 0.5 to 3.
    ImageView* zoomablePicture() {
        scroll->resize(100, 50);
        auto* picture = new ImageView(scroll->contentView());
        picture->setGeometry(0, 0, 200, 100);
        scroll->setContentSize({200, 100});
        // At 0.5 the whole photo is 100 x 50, exactly the size of the window.
        scroll->setMinimumZoomScale(0.5);
        scroll->setMaximumZoomScale(3);
        scroll->delegate().viewForZooming = [picture] { return picture; };
        scroll->delegate().didZoom = [this] { ++zooms; };
        scroll->delegate().didEndZooming = [this](double scale) { endedAt.push_back(scale); };
        return picture;
    }

    ScrollView* scroll;
    int scrolls = 0;
    int zooms = 0;
    std::vector<double> endedAt;
};

TEST_F(ScrollViewTest, PeopleScrollWithinTheContentAndItsInsetWhileCodeSetsAnyOffset) {
    scroll->setContentSize({300, 1000});
    // The margins are left, top, right, bottom. The smallest offset is therefore -20, and the
    // largest is 1000 + 30 - 400 = 630.
    scroll->setContentInset({0, 20, 0, 30});
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, -20)) << "a view at rest shows its inset";
    EXPECT_EQ(scroll->minimumContentOffset(), QPointF(0, -20));
    EXPECT_EQ(scroll->maximumContentOffset(), QPointF(0, 630));
    EXPECT_EQ(scroll->contentView()->pos(), QPoint(0, 20));

    EXPECT_FALSE(wheel(1)) << "nothing above the inset";
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, -20));
    // A notch is 40 points, so two of them lead from -20 to 60.
    EXPECT_TRUE(wheel(-2));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 60));
    QTest::keyClick(scroll, Qt::Key_End);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 630));
    QTest::keyClick(scroll, Qt::Key_Down);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 630));
    // A page is nine tenths of the 400-point height: 630 - 360 = 270.
    QTest::keyClick(scroll, Qt::Key_PageUp);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 270));
    QTest::keyClick(scroll, Qt::Key_Home);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, -20));

    // Both parts lie outside what a person could reach, since the content is no wider than the
    // view and 2000 is past 630.
    scroll->setContentOffset({15, 2000});
    EXPECT_EQ(scroll->contentOffset(), QPointF(15, 2000)) << "a screen's offset is kept";
    EXPECT_EQ(scroll->contentView()->pos(), QPoint(-15, -2000));
    // The whole call is refused, so the valid y of 0 is not applied either.
    scroll->setContentOffset({qInf(), 0});
    EXPECT_EQ(scroll->contentOffset(), QPointF(15, 2000)) << "a non-finite offset is refused";
    // The six are the shift to -20 when the inset was set, the two-notch wheel, End, Page Up, Home
    // and the offset set by code. Input that moved nothing and the refused offset add none.
    EXPECT_EQ(scrolls, 6);

    scroll->setScrollEnabled(false);
    wheel(3);
    EXPECT_EQ(scroll->contentOffset(), QPointF(15, 2000));
}

TEST_F(ScrollViewTest, AnAnimatedOffsetArrivesOnTheClockAndADragStopsIt) {
    scroll->setContentSize({300, 3000});
    scroll->setContentOffset({0, 600}, true);
    // A short step stops the clock in the middle of the animation, where the offset has to lie
    // strictly between start and target.
    settle(0.1);
    const double partWay = scroll->contentOffset().y();
    EXPECT_GT(partWay, 0);
    EXPECT_LT(partWay, 600);
    settle();
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 600));

    scroll->setContentOffset({0, 0}, true);
    settle(0.1);
    QTest::mousePress(scroll, Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    QTest::mouseMove(scroll, QPoint(100, 280));
    QTest::mouseMove(scroll, QPoint(100, 200));
    QTest::mouseRelease(scroll, Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
    // Read at the release and compared after the clock has run, so an animation still heading for
    // 0 would change it, and so would a glide.
    const double dragged = scroll->contentOffset().y();
    settle();
    EXPECT_EQ(scroll->contentOffset().y(), dragged) << "the drag took over from the animation";
}

TEST_F(ScrollViewTest, AFlickGlidesOnAsFarAsTheDecelerationRateAllows) {
    scroll->setContentSize({300, 10000});
    // Upwards at 40 points a frame (2,500 points a second), released while moving.
    const auto flick = [&] {
        QTest::mousePress(scroll, Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
        // Five moves of 40 points, each after 16 ms, go from 300 to 100. That is 200 points of
        // drag at 2.5 points a millisecond.
        for (int y = 260; y >= 100; y -= 40) {
            settle(0.016);
            QTest::mouseMove(scroll, QPoint(100, y));
        }
        QTest::mouseRelease(scroll, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        return scroll->contentOffset().y();
    };
    struct Case {
        double rate;
        // The rate is the share of speed kept each millisecond. For 0.998 this gives 2.5 * 0.998 /
        // 0.002 = 1247.5, and for 0.99 it gives 2.5 * 0.99 / 0.01 = 247.5.
        double glide; // 2.5 points a millisecond * rate / (1 - rate)
    };
    for (const Case c : {Case{ScrollView::normalDeceleration, 1247.5},
                         Case{ScrollView::fastDeceleration, 247.5}}) {
        // Each round starts again from the top, because the round before left the view where its
        // glide ended.
        scroll->setContentOffset({0, 0});
        scroll->setDecelerationRate(c.rate);
        const double released = flick();
        EXPECT_EQ(released, 200);
        settle(0.5);
        EXPECT_GT(scroll->contentOffset().y(), released);
        settle(5);
        // The glide stops once slower than 10 points a second: within 5 points of the whole.
        EXPECT_NEAR(scroll->contentOffset().y() - released, c.glide, 5) << "rate " << c.rate;
    }

    // A press stops a glide where it is; a drag that rests before its release does not glide.
    scroll->setContentOffset({0, 0});
    flick();
    settle(0.05);
    QTest::mousePress(scroll, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    const double stopped = scroll->contentOffset().y();
    settle(0.5);
    EXPECT_EQ(scroll->contentOffset().y(), stopped) << "a press stops the glide";
    // The finger is still down from the press above, so this drags by 50 points. The pause after
    // it lets the speed fade before the release.
    QTest::mouseMove(scroll, QPoint(100, 50));
    settle(0.3);
    QTest::mouseRelease(scroll, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    settle(5);
    EXPECT_EQ(scroll->contentOffset().y(), stopped + 50);
    // The largest offset is 10,000 - 400 = 9600, and the flick's 200 points of drag would already
    // pass it.
    scroll->setContentOffset({0, 9500});
    flick();
    settle(5);
    EXPECT_EQ(scroll->contentOffset().y(), 9600) << "the glide stops at the end";
}

TEST_F(ScrollViewTest, OneFingerDragsAZoomingViewOnATouchScreen) {
    zoomablePicture();
    // Zooming from code keeps the window's centre in place: content point (50, 25) moves to (100,
    // 50), which puts the offset at (50, 25).
    scroll->setZoomScale(2); // 400 x 200 of content in a 100 x 50 window
    // Static, so that a repeated run of the test reuses the device it registered.
    static QPointingDevice* touchScreen = QTest::createTouchDevice();
    // Each temporary sequence sends its event when it is destroyed at the end of the statement, so
    // these are four separate events.
    QTest::touchEvent(scroll, touchScreen).press(0, QPoint(80, 40));
    QTest::touchEvent(scroll, touchScreen).move(0, QPoint(60, 30));
    QTest::touchEvent(scroll, touchScreen).move(0, QPoint(40, 20));
    QTest::touchEvent(scroll, touchScreen).release(0, QPoint(40, 20));
    EXPECT_EQ(scroll->contentOffset(), QPointF(50 + 40, 25 + 20));
}

TEST_F(ScrollViewTest, ZoomStaysWithinItsBoundsAndResizesTheZoomingView) {
    ImageView* picture = zoomablePicture();
    scroll->setZoomScale(2);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(picture->size(), QSize(400, 200));
    // The content size follows the scale along with the picture.
    EXPECT_EQ(scroll->contentSize(), QSizeF(400, 200));
    scroll->setZoomScale(10);
    EXPECT_EQ(scroll->zoomScale(), 3);
    // Sizes come from the unzoomed 200 x 100 and not from the last size, so 3 gives 600 x 300 and
    // 0.5 gives 100 x 50.
    EXPECT_EQ(picture->size(), QSize(600, 300));
    scroll->setZoomScale(0.1);
    EXPECT_EQ(scroll->zoomScale(), 0.5);
    EXPECT_EQ(picture->size(), QSize(100, 50));
    // One report for each call, including the two that were held at a bound. The count is read
    // before the animated zoom starts.
    EXPECT_EQ(zooms, 3);
    scroll->setZoomScale(1, true);
    settle();
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(picture->size(), QSize(200, 100));
}

TEST_F(ScrollViewTest, CtrlWheelZoomsAboutThePointerAndEndsOnTheClock) {
    zoomablePicture();
    scroll->setMaximumZoomScale(4);
    wheel(1, Qt::ControlModifier, {50, 25});
    wheel(1, Qt::ControlModifier, {50, 25});
    // Each notch multiplies the scale by 1.1, and 1.1 * 1.1 = 1.21.
    EXPECT_NEAR(scroll->zoomScale(), 1.21, 1e-9);
    // The content point under the pointer stays under it: (50, 25) is (60.5, 30.25) zoomed.
    EXPECT_NEAR(scroll->contentOffset().x(), 10.5, 1e-9);
    EXPECT_NEAR(scroll->contentOffset().y(), 5.25, 1e-9);
    // A wheel has no release to mark the end of a zoom, so the end is reported after a quiet time
    // on the clock, once for both notches.
    EXPECT_TRUE(endedAt.empty());
    settle();
    ASSERT_EQ(endedAt.size(), 1u);
    EXPECT_NEAR(endedAt[0], 1.21, 1e-9);
    // Unbounded, thirty more notches would pass 20, so the scale is held at 4. The offset is then
    // 50 * 4 - 50 = 150 across and 25 * 4 - 25 = 75 down.
    for (int i = 0; i < 30; ++i)
        wheel(1, Qt::ControlModifier, {50, 25});
    EXPECT_EQ(scroll->zoomScale(), 4);
    EXPECT_EQ(scroll->contentOffset(), QPointF(150, 75)) << "the centre stays the centre";
}

TEST_F(ScrollViewTest, ScrollersComeFromInterfaceFilesWithTheirChildrenInTheContentView) {
    std::unique_ptr<QWidget> root(InterfaceFile::loadFromData(R"(<?xml version="1.0"?>
<ui version="4.0"><class>Crop</class>
 <widget class="QWidget" name="view">
  <widget class="ScrollView" name="scrollView">
   <property name="anchors" stdset="0"><string>left=0; top=0; width=200; height=100</string></property>
   <widget class="ImageView" name="imageView">
    <property name="anchors" stdset="0"><string>left=0; top=0; width=width; height=300</string></property>
    <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>10</height></rect></property>
   </widget>
  </widget>
  <widget class="CollectionView" name="ratiocollectionView">
   <property name="anchors" stdset="0"><string>left=0; right=0; bottom=0; height=80</string></property>
  </widget>
 </widget></ui>)",
                                                              "Crop"));
    root->resize(300, 600);
    root->show();
    // The anchors are resolved here against the 300 x 600 just set, so the geometry can be read
    // without waiting for a later layout.
    AnchorLayout::layoutIfNeeded(root.get());

    auto* fromFile = root->findChild<ScrollView*>("scrollView");
    auto* picture = root->findChild<ImageView*>("imageView");
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->parentWidget(), fromFile->contentView());
    // width=width keeps the 400 of the geometry property, while height=300 replaces its 10.
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 400, 300));
    fromFile->setContentSize({400, 300});
    fromFile->setContentOffset({50, 20});
    EXPECT_EQ(picture->mapTo(fromFile, QPoint(0, 0)), QPoint(-50, -20));

    auto* strip = root->findChild<CollectionView*>("ratiocollectionView");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->accessibleDescription(), "ratiocollectionView");
    // Anchored to the bottom with a height of 80, the strip starts at 600 - 80 = 520.
    EXPECT_EQ(strip->geometry(), QRect(0, 520, 300, 80));
}

TEST_F(ScrollViewTest, WithoutAViewForZoomingOrAZoomRangeNothingZooms) {
    scroll->setContentSize({300, 1000});
    EXPECT_EQ(scroll->findChild<PinchGestureRecognizer*>(), nullptr)
        << "a list leaves touches to become drags";
    EXPECT_FALSE(wheel(-2, Qt::ControlModifier)) << "Ctrl+wheel is left to a view that zooms";
    // The refused Ctrl+wheel must not turn into a plain scroll either.
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));

    scroll->setMaximumZoomScale(3);
    // A zoom range is enough to create the recognizer, but with no view for zooming the scale
    // stays at 1 and nothing is reported.
    ASSERT_NE(scroll->findChild<PinchGestureRecognizer*>(), nullptr);
    scroll->delegate().didZoom = [this] { ++zooms; };
    scroll->setZoomScale(2);
    wheel(2, Qt::ControlModifier);
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(zooms, 0);
}

} // namespace
} // namespace duet::test
