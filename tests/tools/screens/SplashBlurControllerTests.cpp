// The splash blur screen: the two copies, the shape strip, the mask following drags and
// pinches, the blur strengths, going back and Done handing the finished picture back.
#include "Checkers.h"
#include "RecordingReceiver.h"
#include "TempDir.h"
#include "UiFixture.h"
#include "UndoSteps.h"
#include "platform/adkit/ConsentInformation.h"
#include "platform/ui/BannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewLayer.h"
#include "platform/ui/VisualEffectView.h"
#include "tools/screens/MaskedImageView.h"
#include "tools/screens/SplashBlurController.h"

#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace duet::test {
namespace {

// The first byte climbs with x and the third with y, so a shifted or stretched copy would look
// different. Multiplying before dividing keeps the integer ramp smooth: at width 600 the last
// column gives 599 * 255 / 600 = 254, which still fits a byte.
Bitmap stripes(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(x * 255 / width), p[1] = 120, p[2] = uint8_t(y * 255 / height),
            p[3] = 255;
        }
    return b;
}

class SplashScreenTest : public UiTest {
protected:
    // The photo is set before the window takes the controller, so it is already there when the
    // view loads. settle() then runs before a test reads an outlet or a geometry.
    void open(ImagePtr photo = Image::make(stripes(600, 400))) {
        screen = std::make_shared<SplashBlurController>();
        screen->selectedImage = std::move(photo);
        window_->setRootViewController(screen);
        window_->show();
        settle();
    }
    // These outlets are looked up afresh on each call, so they follow `screen` if a test puts
    // another controller there. The strings must match the outlet names letter for letter,
    // including the lower-case s in "shapescrollView".
    MaskedImageView* sharp() { return screen->outlet<MaskedImageView>("originalImageView"); }
    ImageView* blurred() { return screen->outlet<ImageView>("blurImageView"); }
    ScrollView* strip() { return screen->outlet<ScrollView>("shapescrollView"); }
    // Returns the buttons in child order, which in Qt is the order they were added unless
    // something restacks them. Tests use the position in this vector as the shape's index.
    // Children of other types are skipped by the cast.
    std::vector<Button*> shapeButtons() {
        std::vector<Button*> buttons;
        for (QObject* child : strip()->contentView()->children())
            if (auto* button = qobject_cast<Button*>(child)) buttons.push_back(button);
        return buttons;
    }
    // QRect::center() works in whole pixels and gives 99 for a side of 200, so the rectangle is
    // converted first to get the true middle, 100.
    QPointF sharpCentre() { return QRectF(sharp()->rect()).center(); }

    TempHome home;
    std::shared_ptr<SplashBlurController> screen;
};

TEST_F(SplashScreenTest, OpensSharpOverARegularBlurBothFittedToTheContainer) {
    open();
    EXPECT_EQ(sharp()->image(), screen->selectedImage);
    EXPECT_EQ(blurred()->image(), screen->selectedImage);
    // 600 x 400 fitted into the container: as wide as it, centred.
    const QRect container = screen->outlet<QWidget>("containerView")->rect();
    // 400.0 makes this a floating-point division: a container 375 wide would give 250. The checks
    // below allow one point because widget geometry is whole numbers.
    const double height = container.width() * 400.0 / 600;
    EXPECT_EQ(sharp()->geometry(), blurred()->geometry());
    EXPECT_NEAR(sharp()->height(), height, 1);
    EXPECT_NEAR(sharp()->y(), (container.height() - height) / 2, 1);
    ASSERT_NE(screen->blurEffectView(), nullptr);
    EXPECT_EQ(screen->blurEffectView()->style(), BlurStyle::Regular);
    EXPECT_EQ(screen->blurEffectView()->parentWidget(), blurred());
    // The effect view is a child of the blurred copy, so its geometry is in that copy's own
    // coordinates and has to equal rect(), which starts at 0,0, and not geometry().
    EXPECT_EQ(screen->blurEffectView()->geometry(), blurred()->rect());
    // The sharp copy is on top and, without a shape, shows everywhere.
    const auto& layers = sharp()->parentWidget()->children();
    // Qt paints later siblings over earlier ones, so the higher child index means the view on top.
    EXPECT_GT(layers.indexOf(sharp()), layers.indexOf(blurred()));
    EXPECT_EQ(sharp()->visibility(sharpCentre()), 1.0);
    EXPECT_EQ(screen->maskImageView(), nullptr);
}

TEST_F(SplashScreenTest, TheStripHoldsThirtyShapesFiftyNinePointsApart) {
    open();
    auto buttons = shapeButtons();
    ASSERT_EQ(buttons.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ViewLayer::of(buttons[size_t(i)]).tag(), i);
        EXPECT_EQ(buttons[size_t(i)]->geometry(), QRect(5 + 59 * i, 3, 54, 54));
        EXPECT_EQ(buttons[size_t(i)]->image(),
                  Image::named("s" + std::to_string(i + 1) + "-border"));
        EXPECT_NE(buttons[size_t(i)]->image(), nullptr);
        EXPECT_FALSE(buttons[size_t(i)]->accessibleName().startsWith("Shape ")) << "named";
    }
    EXPECT_EQ(buttons[1]->accessibleName(), "Heart") << "heard by what it shows";
    EXPECT_EQ(buttons.back()->x(), 1716);
    EXPECT_EQ(strip()->contentSize(), QSizeF(1770, 3));
}

TEST_F(SplashScreenTest, AShapeShowsTheSharpPhotoThroughItsMaskInTheMiddle) {
    open();
    auto buttons = shapeButtons();
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(screen->maskImg, Image::named("s1-mask"));
    EXPECT_EQ(ViewLayer::of(buttons[0]).backgroundColor(), QColor(253, 100, 51));
    EXPECT_EQ(ViewLayer::of(buttons[1]).backgroundColor().alpha(), 0);
    EXPECT_TRUE(buttons[0]->isSelected()) << "heard as the chosen shape";
    EXPECT_FALSE(buttons[1]->isSelected());
    ImageView* shape = screen->maskImageView();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->parentWidget(), sharp());
    EXPECT_EQ(shape->image(), Image::named("s1-border"));
    EXPECT_EQ(shape->size(), QSize(200, 200));
    EXPECT_EQ(QRectF(shape->geometry()).center(), sharpCentre());
    EXPECT_EQ(sharp()->maskFrame(), screen->shapeFrame());
    EXPECT_EQ(sharp()->visibility(sharpCentre()), 1.0);
    EXPECT_EQ(sharp()->visibility(sharpCentre() + QPointF(99, 99)), 0.0); // outside the circle
    EXPECT_EQ(sharp()->visibility({2, 2}), 0.0);

    // The sharp copy is composed through the mask: its centre painted, its corner clear.
    QImage shot(sharp()->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    sharp()->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(shot.pixel(sharpCentre().toPoint())), 255);
    EXPECT_EQ(qAlpha(shot.pixel(QPoint(3, 3))), 0);

    // Another shape replaces the first: new view, back in the middle, its own mask.
    screen->moveShapeBy({40, 0});
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_EQ(screen->maskImg, Image::named("s3-mask"));
    EXPECT_EQ(ViewLayer::of(buttons[0]).backgroundColor().alpha(), 0);
    EXPECT_EQ(sharp()->findChildren<ImageView*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(QRectF(screen->maskImageView()->geometry()).center(), sharpCentre());
}

TEST_F(SplashScreenTest, TheMaskFollowsADragAndAPinch) {
    open();
    screen->SahpeButtonTapped(0);
    ImageView* shape = screen->maskImageView();
    // The caller owns the device; deleting it also takes it off the window system's list.
    std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* touch = device.get();
    QTest::touchEvent(shape, touch).press(0, {100, 100});
    QTest::touchEvent(shape, touch).move(0, {130, 80});
    QTest::touchEvent(shape, touch).release(0, {130, 80});
    const QPointF moved = sharpCentre() + QPointF(30, -20);
    EXPECT_EQ(screen->shapeFrame().center(), moved);
    EXPECT_EQ(sharp()->maskFrame(), screen->shapeFrame());
    EXPECT_EQ(sharp()->visibility(moved), 1.0);
    EXPECT_EQ(sharp()->visibility(sharpCentre() - QPointF(60, -40)), 0.0);

    // Two fingers spreading to twice their distance: twice the size about the same centre.
    QTest::touchEvent(shape, touch).press(0, {50, 100}).press(1, {150, 100});
    QTest::touchEvent(shape, touch).move(0, {0, 100}).move(1, {200, 100});
    QTest::touchEvent(shape, touch).release(0, {0, 100}).release(1, {200, 100});
    EXPECT_EQ(screen->shapeFrame().size(), QSizeF(400, 400));
    EXPECT_EQ(screen->shapeFrame().center(), moved);
    EXPECT_EQ(sharp()->maskFrame(), screen->shapeFrame());
    EXPECT_EQ(sharp()->visibility(moved + QPointF(150, 0)), 1.0);
}

TEST_F(SplashScreenTest, SwitchingStrengthKeepsTheShapeAndItsMask) {
    open();
    screen->SahpeButtonTapped(4);
    // The shape is moved and enlarged to 300 points first, so that a switch which rebuilt it at
    // its default place and size would be noticed.
    screen->moveShapeBy({-25, 10});
    screen->scaleShapeBy(1.5);
    const QRectF frame = screen->shapeFrame();
    const struct {
        int segment;
        // An empty style stands for the segment that removes the blur view altogether. The table
        // starts with Dark because the screen opens with Regular, so the first switch is already a
        // change.
        std::optional<BlurStyle> style;
    } table[] = {{2, BlurStyle::Dark},
                 {0, BlurStyle::ExtraLight},
                 {1, BlurStyle::Regular},
                 {3, std::nullopt}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.segment);
        screen->blurtypesegmentAction(row.segment);
        if (row.style) {
            ASSERT_NE(screen->blurEffectView(), nullptr);
            EXPECT_EQ(screen->blurEffectView()->style(), *row.style);
            EXPECT_EQ(screen->blurEffectView()->parentWidget(), blurred());
        } else {
            EXPECT_EQ(screen->blurEffectView(), nullptr);
        }
        // Counting the effect views shows that a switch replaces the previous one and does not
        // stack another on it.
        EXPECT_EQ(blurred()->findChildren<VisualEffectView*>().size(), row.style ? 1 : 0);
        EXPECT_EQ(screen->shapeFrame(), frame);
        EXPECT_EQ(sharp()->maskFrame(), frame);
        EXPECT_EQ(screen->maskImg, Image::named("s5-mask"));
        const auto& layers = sharp()->parentWidget()->children();
        // Replacing the effect must not disturb the stacking, or the blurred copy would cover the
        // sharp one.
        EXPECT_GT(layers.indexOf(sharp()), layers.indexOf(blurred()));
    }
}

TEST_F(SplashScreenTest, WithoutAPhotoNothingIsLaidOutAndNothingBreaks) {
    open(nullptr);
    EXPECT_TRUE(consoleHas("no photo to show"));
    EXPECT_TRUE(shapeButtons().empty());
    // These calls come with no shape and no laid-out views, so each has to return without creating
    // anything.
    screen->SahpeButtonTapped(0);
    screen->blurtypesegmentAction(2);
    screen->moveShapeBy({10, 10});
    EXPECT_EQ(screen->maskImageView(), nullptr);
    EXPECT_EQ(screen->blurEffectView(), nullptr);
}

TEST_F(SplashScreenTest, BackPopsTheScreenFromItsStackAndDoesNothingOutsideOne) {
    open();
    // open() made the controller the window's root directly, so there is no navigation stack to
    // pop from.
    screen->backClick(); // no stack: stays
    EXPECT_EQ(window_->rootViewController(), screen.get());

    auto home = std::make_shared<ViewController>();
    // The stack needs a controller under the pushed one, since that is what remains after the pop.
    auto stack = std::make_shared<NavigationController>(home);
    window_->setRootViewController(stack);
    window_->show();
    screen = std::make_shared<SplashBlurController>();
    screen->selectedImage = Image::make(stripes(60, 40));
    stack->pushViewController(screen, true);
    settle();
    EXPECT_EQ(stack->topViewController(), screen.get());
    EXPECT_EQ(NavigationController::of(screen.get()), stack.get());
    screen->backClick();
    // The pop has to finish before the stack is read, so the queue is settled again, as after the
    // push.
    settle();
    EXPECT_EQ(stack->topViewController(), home.get());
    // The test still holds the controller, so this checks that the pop cut its link to the stack
    // and not that the object went away.
    EXPECT_EQ(NavigationController::of(screen.get()), nullptr);
}

// As the home screen opens it: the splash pushed on a stack presented over another screen.
// With consent the banner at the bottom shows an ad; without it, none is asked for.
TEST_F(SplashScreenTest, ShowsItsBannerOnceConsentIsGiven) {
    for (bool consent : {true, false}) {
        SCOPED_TRACE(consent ? "consent" : "refused");
        ConsentInformation::sharedInstance().reset();
        ConsentInformation::sharedInstance().recordChoice(consent);
        auto home = std::make_shared<ViewController>();
        window_->setRootViewController(home);
        window_->show();
        settle();
        screen = std::make_shared<SplashBlurController>();
        screen->selectedImage = Image::make(stripes(60, 40));
        auto stack = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        stack->pushViewController(screen, false);
        home->present(stack, true);
        settle();
        auto* banner = screen->outlet<BannerView>("bannerView");
        EXPECT_EQ(banner->hasAd(), consent);
        EXPECT_TRUE(banner->isVisibleTo(screen->view()));
        EXPECT_GT(banner->height(), 0);
    }
}

// A shape, a strength and each drag or pinch of the shape undo to what the screen showed:
// the chosen shape's mark, the mask where it was, the blur, the segment.
TEST_F(SplashScreenTest, EachStepUndoesAndRedoesTheShapeTheMaskAndTheBlur) {
    open();
    struct Shown {
        SplashBlurState state;
        ImagePtr mask;
        QRectF maskFrame;
        std::optional<BlurStyle> blur;
        int segment;
        std::vector<bool> marked;
        bool operator==(const Shown&) const = default;
    };
    std::function<Shown()> shown = [&] {
        Shown s{screen->currentState(),
                sharp()->maskImage(),
                sharp()->maskFrame(),
                screen->blurEffectView() ? std::optional(screen->blurEffectView()->style())
                                         : std::nullopt,
                screen->outlet<SegmentedControl>("blurtypeSegment")->selectedSegmentIndex(),
                {}};
        for (Button* b : shapeButtons())
            s.marked.push_back(ViewLayer::of(b).backgroundColor() != QColor(Qt::transparent));
        return s;
    };
    // The caller owns the device; deleting it also takes it off the window system's list.
    std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* touch = device.get();
    auto dragShape = [&] {
        ImageView* shape = screen->maskImageView();
        QTest::touchEvent(shape, touch).press(0, {100, 100});
        QTest::touchEvent(shape, touch).move(0, {110, 95});
        QTest::touchEvent(shape, touch).move(0, {130, 80});
        QTest::touchEvent(shape, touch).release(0, {130, 80});
    };
    auto pinchShape = [&] {
        ImageView* shape = screen->maskImageView();
        QTest::touchEvent(shape, touch).press(0, {50, 100}).press(1, {150, 100});
        QTest::touchEvent(shape, touch).move(0, {25, 100}).move(1, {175, 100});
        QTest::touchEvent(shape, touch).move(0, {0, 100}).move(1, {200, 100});
        QTest::touchEvent(shape, touch).release(0, {0, 100}).release(1, {200, 100});
    };
    expectEachStepUndoesAndRedoes(
        screen->history(),
        {
            {"a first shape", [&] { screen->SahpeButtonTapped(3); }},
            {"a drag of the shape", dragShape},
            {"a pinch of the shape", pinchShape},
            {"another strength",
             [&] {
                 screen->outlet<SegmentedControl>("blurtypeSegment")->setSelectedSegmentIndex(2);
                 screen->blurtypesegmentAction(2);
             }},
            {"another shape", [&] { screen->SahpeButtonTapped(8); }},
        },
        shown);
    for (int i = 0; i < 5; ++i)
        screen->history().undo();
    EXPECT_EQ(sharp()->maskImage(), nullptr) << "no shape: the sharp photo shows whole";
    EXPECT_EQ(screen->maskImageView(), nullptr);
    EXPECT_FALSE(screen->outlet<Button>("undoButton")->isEnabled());
}

// A photo of more pixels than the screen shows: Done hands back all of them, sharp where the
// shape is and blurred around it, with the slot's tag; the shape's outline is not part of it.
TEST_F(SplashScreenTest, DoneHandsBackThePictureAtThePhotosPixelsSharpInsideTheShape) {
    open(Image::make(checkers(1500, 1000, 6)));
    auto receiver = std::make_shared<RecordingReceiver>();
    screen->mydelegate = receiver;
    screen->imageViewTag = 201;
    QTest::mouseClick(shapeButtons()[0], Qt::LeftButton);
    screen->moveShapeBy({-30, 10});
    const QRect shown = sharp()->geometry();
    const QRectF shapeBefore = screen->shapeFrame();
    QTest::mouseClick(screen->outlet<Button>("doneButton"), Qt::LeftButton);
    // The picture is made apart from the screen, which shows what it showed.
    EXPECT_EQ(sharp()->geometry(), shown);
    EXPECT_EQ(blurred()->geometry(), shown);
    EXPECT_EQ(screen->shapeFrame(), shapeBefore);
    EXPECT_EQ(sharp()->maskFrame(), shapeBefore);
    ASSERT_EQ(receiver->images.size(), 1u);
    EXPECT_EQ(receiver->tags, (std::vector<int>{201}));
    const ImagePtr& picture = receiver->images[0];
    ASSERT_NE(picture, nullptr);
    const Bitmap& result = *picture->bitmap();
    const Bitmap& photo = *screen->selectedImage->bitmap();
    ASSERT_EQ(result.width(), 1500);
    ASSERT_EQ(result.height(), 1000);
    // Points of the sharp copy to the photo's pixels.
    const double k = 1500.0 / sharp()->width();
    const auto pixelAt = [&](QPointF at) { return QPoint(int(at.x() * k), int(at.y() * k)); };
    const auto sameAsPhoto = [&](QPoint p) {
        return std::memcmp(result.row(p.y()) + 4 * p.x(), photo.row(p.y()) + 4 * p.x(), 4) == 0;
    };
    const QPointF centre = screen->shapeFrame().center();
    int inside = 0, outside = 0;
    for (int dy = -120; dy <= 120; dy += 7)
        for (int dx = -120; dx <= 120; dx += 7) {
            const QPointF at = centre + QPointF(dx, dy);
            const double seen = sharp()->visibility(at);
            const QPoint p = pixelAt(at);
            if (seen == 1.0 && sharp()->visibility(at + QPointF(2, 2)) == 1.0 &&
                sharp()->visibility(at - QPointF(2, 2)) == 1.0) {
                ++inside;
                EXPECT_TRUE(sameAsPhoto(p)) << "sharp at " << p.x() << "," << p.y();
            } else if (seen == 0.0 && sharp()->visibility(at + QPointF(2, 2)) == 0.0 &&
                       sharp()->visibility(at - QPointF(2, 2)) == 0.0) {
                ++outside;
                EXPECT_LT(std::abs(int(result.row(p.y())[4 * p.x()]) - 128), 60)
                    << "blurred at " << p.x() << "," << p.y();
            }
        }
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 50);
    EXPECT_LT(std::abs(int(result.row(5)[4 * 5]) - 128), 60) << "the corner is blurred";
}

TEST_F(SplashScreenTest, DoneBeforeAShapeHandsBackThePhotoAndWithoutAReceiverDoesNothing) {
    open();
    screen->doneClick();
    EXPECT_TRUE(consoleHas("SplashBlurController: nothing handed back"));
    QTest::mouseClick(shapeButtons()[2], Qt::LeftButton);
    screen->doneClick();
    EXPECT_EQ(window_->rootViewController(), screen.get()) << "the screen stays";

    auto receiver = std::make_shared<RecordingReceiver>();
    open();
    screen->mydelegate = receiver;
    screen->imageViewTag = 200;
    screen->doneClick();
    EXPECT_EQ(receiver->images, (std::vector<ImagePtr>{screen->selectedImage}));
    EXPECT_EQ(receiver->tags, (std::vector<int>{200}));
}

} // namespace
} // namespace duet::test
