#include "UiFixture.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/WindowFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace duet::test {
namespace {

// A screen's free area as its device pixels and its pixel ratio give it; Qt hands the
// window the same area in device-independent units (pixels / ratio).
struct ScreenCase {
    QSizeF devicePixels;
    double ratio;
};

TEST(WindowFitTest, TheFitIsTheLargestProfileShapeInTheScreensOwnUnitsAtEveryRatio) {
    const QSizeF phone(390, 844);
    const ScreenCase screens[] = {{{1366, 768}, 1},  {{1366, 768}, 1.25}, {{1920, 1080}, 1.5},
                                  {{2560, 1600}, 2}, {{1280, 1024}, 1},   {{3840, 2160}, 1.5}};
    for (const auto& s : screens) {
        const QSizeF units = s.devicePixels / s.ratio;
        const QSizeF room(units.width(), units.height() - WindowFit::titleBar);
        const QSizeF fitted = WindowFit::fittedSize(phone, room);
        SCOPED_TRACE(testing::Message() << s.devicePixels.width() << "x" << s.devicePixels.height()
                                        << " at " << s.ratio);
        // On the screen: the window and its title bar, in device pixels, within the screen's.
        EXPECT_LE(fitted.width() * s.ratio, s.devicePixels.width());
        EXPECT_LE((fitted.height() + WindowFit::titleBar) * s.ratio, s.devicePixels.height());
        // The profile's shape, and no smaller than it need be (whole points, rounded down).
        EXPECT_NEAR(fitted.width() / fitted.height(), phone.width() / phone.height(), 0.01);
        EXPECT_GT(fitted.height() + 1, std::min(phone.height(), room.height()));
        EXPECT_LE(fitted.height(), phone.height());
    }
}

TEST(WindowFitTest, AScreenWithRoomOrNoneKnownKeepsTheProfileSize) {
    EXPECT_EQ(WindowFit::fittedSize({390, 844}, {1920, 1040}), QSizeF(390, 844));
    EXPECT_EQ(WindowFit::fittedSize({390, 844}, {}), QSizeF(390, 844));
    EXPECT_EQ(WindowFit::fittedSize({390, 844}, {1366, 728}), QSizeF(336, 728));
    EXPECT_EQ(WindowFit::contentArea(nullptr), QSizeF());
}

TEST(WindowFitTest, TheContentAreaIsTheScreensFreeAreaInItsOwnUnitsBelowATitleBar) {
    testApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QSizeF free = screen->availableGeometry().size().toSizeF();
    EXPECT_EQ(WindowFit::contentArea(screen), QSizeF(free.width(), free.height() - 40));
}

class ResizableWindowTest : public UiTest {};

TEST_F(ResizableWindowTest, TheWindowStartsAtTheProfileAndResizesDownToItsMinimum) {
    EXPECT_EQ(window_->size(), QSize(390, 844));
    EXPECT_EQ(window_->minimumSize(), QSize(360, 600));
    EXPECT_GT(window_->maximumWidth(), 5000) << "no fixed size: it can be maximised";
    window_->show();
    window_->resize(1366, 728);
    EXPECT_EQ(window_->content()->size(), QSize(1366, 728));
    EXPECT_EQ(window_->sizeInPoints(), QSizeF(1366, 728));
    window_->resize(200, 300); // below the minimum: held at it
    EXPECT_EQ(window_->size(), QSize(360, 600));
}

TEST_F(ResizableWindowTest, ASmallScreenGetsAFittedWindowAndALowerMinimum) {
    window_->fitTo({1366, 728});
    EXPECT_EQ(window_->size(), QSize(336, 728));
    EXPECT_EQ(window_->minimumSize(), QSize(336, 600));
    window_->fitTo({300, 500}); // a screen smaller than any minimum
    EXPECT_EQ(window_->size(), QSize(231, 500));
    EXPECT_EQ(window_->minimumSize(), QSize(231, 500));
}

TEST_F(ResizableWindowTest, TurningTheWindowTurnsItsCurrentSizeAndItsMinimum) {
    window_->resize(500, 900);
    window_->setOrientation(Orientation::Landscape);
    EXPECT_EQ(window_->size(), QSize(900, 500));
    EXPECT_EQ(window_->minimumSize(), QSize(600, 360));
    EXPECT_EQ(AnchorLayout::safeAreaInsets(window_.get()), QMarginsF(47, 0, 47, 21));
    window_->setOrientation(Orientation::Portrait);
    EXPECT_EQ(window_->size(), QSize(500, 900));
}

TEST_F(ResizableWindowTest, F1ShowsTheKeysOnceOverTheTopScreenAndF11TogglesFullScreen) {
    auto root = std::make_shared<ViewController>();
    window_->setRootViewController(root);
    window_->show();
    QApplication::setActiveWindow(window_.get());
    QTest::keyClick(window_.get(), Qt::Key_F1);
    settle();
    auto* keys = dynamic_cast<AlertController*>(window_->topViewController());
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->title(), "Keys");
    EXPECT_NE(keys->message().find("Ctrl+O"), std::string::npos);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    settle();
    EXPECT_EQ(window_->topViewController(), keys) << "one sheet of keys at a time";
    EXPECT_TRUE(consoleLines().empty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    EXPECT_TRUE(window_->windowState() & Qt::WindowFullScreen);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    EXPECT_FALSE(window_->windowState() & Qt::WindowFullScreen);
}

class TabletWindowTest : public UiTest {
protected:
    TabletWindowTest() : UiTest(DeviceProfile::tablet()) {}
};

TEST_F(TabletWindowTest, TheTabletProfileIsTheStartingSizeAndFitsASmallScreenInItsShape) {
    EXPECT_EQ(window_->size(), QSize(820, 1180));
    window_->fitTo({1280, 984});
    EXPECT_EQ(window_->height(), 984);
    EXPECT_EQ(window_->width(), 683);
}

} // namespace
} // namespace duet::test
