// The image crop screen: the ratio strip and its remembered row, the crop box, the grid,
// the cut under the box, the hand-off and when there is none, and the video path.
#include "ClipFactory.h"
#include "RecordingReceiver.h"
#include "TempDir.h"
#include "UiFixture.h"
#include "UndoSteps.h"
#include "platform/base/UserDefaults.h"
#include "platform/media/Asset.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewLayer.h"
#include "tools/CropRatio.h"
#include "tools/screens/CropCollectionCell.h"
#include "tools/screens/CropView.h"
#include "tools/screens/CropViewController.h"

#include <QTest>
#include <QWheelEvent>
#include <chrono>
#include <fstream>

namespace duet::test {
namespace {

Bitmap checkerboard(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            const uint8_t v = ((x / 20 + y / 20) % 2) ? 230 : 30;
            p[0] = p[1] = p[2] = v, p[3] = 255;
        }
    return b;
}

class CropScreenTest : public UiTest {
protected:
    explicit CropScreenTest(DeviceProfile device = DeviceProfile::phone()) : UiTest(device) {
        UserDefaults::standard().removeObject("Index");
    }

    std::shared_ptr<CropViewController>
    open(ImagePtr picture = Image::make(checkerboard(800, 600))) {
        screen = std::make_shared<CropViewController>();
        screen->originalImag = std::move(picture);
        screen->imageViewTag = 201;
        screen->isVideo = false;
        screen->mydelegate = receiver;
        window_->setRootViewController(screen);
        window_->show();
        settle();
        return screen;
    }

    CropView* box() { return screen->outlet<CropView>("cropView"); }
    ScrollView* scroller() { return screen->outlet<ScrollView>("scrollView"); }
    CollectionView* strip() { return screen->outlet<CollectionView>("ratiocollectionView"); }
    ImagePtr iconOf(int row) {
        auto* cell = static_cast<CropCollectionCell*>(strip()->cellForItem({0, row}));
        return cell ? cell->cropImageView()->image() : nullptr;
    }
    // Back, then the same photo opens on a new screen, as a person crops it again.
    void backAndReopen() {
        ImagePtr picture = screen->originalImag;
        screen->backAction();
        settle();
        open(std::move(picture));
    }
    void tapRatio(int row) {
        screen->selectRatio(row);
        settle();
    }

    TempHome home;
    std::shared_ptr<RecordingReceiver> receiver = std::make_shared<RecordingReceiver>();
    std::shared_ptr<CropViewController> screen;
};

TEST_F(CropScreenTest, OpensOnTheOriginalRatioAsASquareAsWideAsThePhoto) {
    open();
    EXPECT_EQ(box()->width(), scroller()->width());
    EXPECT_EQ(box()->height(), scroller()->width());
    EXPECT_EQ(screen->backupcropviewWidth, 300);
    EXPECT_EQ(iconOf(0), Image::named("ic_original_press"));
    for (int row = 1; row < 7; ++row)
        if (strip()->cellForItem({0, row})) {
            EXPECT_EQ(iconOf(row), Image::named(CropRatio::iconName(row, false))) << row;
        }
    const ViewLayer& layer = ViewLayer::of(box());
    EXPECT_EQ(layer.borderColor(), QColor(Qt::yellow));
    EXPECT_EQ(layer.borderWidth(), 1.0);
    EXPECT_EQ(layer.cornerRadius(), 1.0);
    EXPECT_EQ(scroller()->decelerationRate(), ScrollView::fastDeceleration);
    // Filled: the photo covers the box at the smallest zoom it allows.
    const double fill = std::max(box()->width() / 800.0, box()->height() / 600.0);
    EXPECT_DOUBLE_EQ(scroller()->zoomScale(), fill);
    EXPECT_DOUBLE_EQ(scroller()->minimumZoomScale(), fill);
}

TEST_F(CropScreenTest, RatioTapsBuildOnTheBoxThePreviousTapLeft) {
    open();
    tapRatio(4); // 2:3: 60 points under the loaded width, one and a half times as tall
    EXPECT_EQ(box()->width(), 240);
    EXPECT_EQ(box()->height(), 360);
    tapRatio(5); // 16:9 keeps that width
    EXPECT_EQ(box()->width(), 240);
    EXPECT_EQ(box()->height(), 135);
    tapRatio(3); // 4:3 takes the box's width as it is at the tap
    EXPECT_EQ(box()->width(), 240);
    EXPECT_EQ(box()->height(), 180);
    tapRatio(1);
    EXPECT_EQ(box()->width(), 300);
    EXPECT_EQ(box()->height(), 300);
    EXPECT_EQ(screen->selectedIndex, 1);
    EXPECT_EQ(UserDefaults::standard().integerForKey("Index"), 1);
    EXPECT_EQ(iconOf(1), Image::named("ic_1by1_press"));
    EXPECT_EQ(iconOf(3), Image::named("ic_4by3"));
}

// The row is shared with the video crop screen through "Index": whichever screen chose
// last, this one opens on it.
TEST_F(CropScreenTest, OpensOnTheRowStoredByEitherCropScreen) {
    UserDefaults::standard().set("Index", 2);
    open();
    EXPECT_EQ(iconOf(2), Image::named("Ic_3by4_press"));
    EXPECT_EQ(iconOf(0), Image::named("ic_original"));
    EXPECT_EQ(box()->height(), box()->width() * 4 / 3);

    UserDefaults::standard().set("Index", 42); // outside the table: the first row
    open();
    EXPECT_EQ(iconOf(0), Image::named("ic_original_press"));
}

// Reopened on each ratio, the box is sized from the width the layout gives it (300 points
// from the interface file), not from the size a view has before it is laid out; a tap
// after reopening builds on that box.
TEST_F(CropScreenTest, ReopensOnEachRatioWithTheBoxTheLayoutGives) {
    const struct {
        int row;
        int width, height;
    } cases[] = {
        {0, 0, 0}, // as wide as the scroller, checked below
        {1, 300, 300}, {2, 300, 400}, {3, 300, 225}, {4, 240, 360}, {5, 300, 169}, {6, 300, 375},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        open();
        tapRatio(c.row);
        const QSize chosen = box()->size();
        backAndReopen();
        if (strip()->cellForItem({0, c.row})) {
            EXPECT_EQ(iconOf(c.row), Image::named(CropRatio::iconName(c.row, true)));
        }
        EXPECT_EQ(box()->size(), chosen);
        if (c.row == 0) {
            EXPECT_EQ(box()->size(), QSize(scroller()->width(), scroller()->width()));
        } else {
            EXPECT_EQ(box()->size(), QSize(c.width, c.height));
        }
        tapRatio(3);
        EXPECT_NEAR(box()->height(), box()->width() * 0.75, 0.5);
        EXPECT_GE(box()->width(), 240);
    }
}

// Cropping what was cropped starts from the whole of the cropped picture, on this screen
// and on one opened anew on it: the box takes it all in, so crops in a row without moving
// the picture cut nothing more away.
TEST_F(CropScreenTest, ACropOfACroppedPictureStartsFromAllOfIt) {
    open(Image::make(checkerboard(1600, 1200)));
    tapRatio(3);
    screen->cropAction();
    ASSERT_EQ(receiver->images.size(), 1u);
    const ImagePtr first = receiver->images.back();
    // 4:3 to within the box's laid-out size in whole points (a point is 4 pixels here).
    EXPECT_NEAR(first->pixelWidth(), first->pixelHeight() * 4 / 3.0, 5);
    auto* photo = screen->outlet<ImageView>("imageView");
    for (int i = 0; i < 5; ++i) {
        settle();
        // The whole cut lies under the box.
        const QRect shown(photo->mapTo(screen->view(), QPoint(0, 0)), photo->size());
        const QRect boxFrame(box()->mapTo(screen->view(), QPoint(0, 0)), box()->size());
        EXPECT_LE((shown.topLeft() - boxFrame.topLeft()).manhattanLength(), 1) << i;
        EXPECT_LE(std::abs(shown.width() - boxFrame.width()), 1) << i;
        screen->cropAction();
    }
    ASSERT_EQ(receiver->images.size(), 6u);
    EXPECT_NEAR(receiver->images.back()->pixelWidth(), first->pixelWidth(), 2);
    EXPECT_NEAR(receiver->images.back()->pixelHeight(), first->pixelHeight(), 2);

    // Opened anew on the cut, as the home screen does with a cropped slot.
    backAndReopen();
    screen->originalImag = first;
    open(first);
    screen->cropAction();
    EXPECT_NEAR(receiver->images.back()->pixelWidth(), first->pixelWidth(), 2);
    EXPECT_NEAR(receiver->images.back()->pixelHeight(), first->pixelHeight(), 2);
}

TEST_F(CropScreenTest, RatioIconsAreSeventyPointsOnAPhone) {
    open();
    EXPECT_EQ(strip()->numberOfItems(0), 7);
    ASSERT_NE(strip()->cellForItem({0, 1}), nullptr);
    EXPECT_EQ(strip()->cellForItem({0, 0})->size(), QSize(70, 70));
    const double spacing = (screen->view()->width() - 350) / 7.0;
    EXPECT_NEAR(strip()->cellForItem({0, 1})->x() - strip()->cellForItem({0, 0})->x(), 70 + spacing,
                1.0);
}

class TabletCropScreenTest : public CropScreenTest {
protected:
    TabletCropScreenTest() : CropScreenTest(DeviceProfile::tablet()) {}
};

TEST_F(TabletCropScreenTest, RatioIconsAreAHundredAndFiftyPointsOnATablet) {
    open();
    ASSERT_NE(strip()->cellForItem({0, 0}), nullptr);
    EXPECT_EQ(strip()->cellForItem({0, 0})->size(), QSize(150, 150));
}

TEST_F(CropScreenTest, GridHasThreeColumnsAndTwoRowsInFixedColours) {
    CropView view;
    view.resize(300, 200);
    auto lines = view.gridLines(QRectF(0, 0, 300, 200));
    ASSERT_EQ(lines.size(), 5u);
    const struct {
        QLineF line;
        QColor color;
    } expected[] = {
        {{75, 0, 75, 200}, Qt::green},    {{150, 0, 150, 200}, Qt::yellow},
        {{225, 0, 225, 200}, Qt::green},  {{0, 66, 300, 66}, Qt::green},
        {{0, 132, 300, 132}, Qt::yellow},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].line, expected[i].line) << i;
        EXPECT_EQ(lines[i].color, expected[i].color) << i;
    }
    // Steps come from the drawn rectangle in whole points; lines span the frame.
    view.numberOfColumns = 1;
    view.numberOfRows = 0;
    lines = view.gridLines(QRectF(0, 0, 101.7, 50));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line, QLineF(50, 0, 50, 200));
    // The grid is drawn: the middle column is yellow, the first green.
    QImage shot = view.grab().toImage();
    view.numberOfColumns = 3;
    view.numberOfRows = 2;
    shot = view.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(150, 10)).green(), 255);
    EXPECT_EQ(QColor(shot.pixel(150, 10)).red(), 255);
    EXPECT_EQ(QColor(shot.pixel(75, 10)).red(), 0);
    EXPECT_EQ(QColor(shot.pixel(75, 10)).green(), 255);
}

// The part under the box is cut at the photo's own resolution and handed back with the
// slot's tag; the screen stays for the receiver to close.
TEST_F(CropScreenTest, CropHandsBackThePartUnderTheBoxWithTheSlotsTag) {
    open();
    tapRatio(3);
    // Zoomed in past filling the box, for the box to take in a part of the photo.
    scroller()->setZoomScale(scroller()->minimumZoomScale() * 2.5);
    const double zoom = scroller()->zoomScale();
    const QSize boxSize = box()->size();
    // Move the photo so the box's corner lies over the content point (110, 110).
    const QPoint boxInScroller = box()->pos() - scroller()->pos();
    scroller()->setContentOffset(QPointF(110, 110) - QPointF(boxInScroller));
    const double f = 800.0 / screen->outlet<ImageView>("imageView")->width();
    screen->cropAction();
    ASSERT_EQ(receiver->images.size(), 1u);
    EXPECT_EQ(receiver->tags, std::vector<int>{201});
    const ImagePtr& cut = receiver->images[0];
    EXPECT_NEAR(cut->pixelWidth(), boxSize.width() / zoom, 1.5);
    EXPECT_NEAR(cut->pixelHeight(), boxSize.height() / zoom, 1.5);
    // The checkerboard's squares are 20 pixels: the cut starts where the box's corner was.
    const int firstEdge = 20 - int(std::floor(110 * f)) % 20;
    const uint8_t* row = cut->bitmap()->row(2);
    EXPECT_NE(row[4 * (firstEdge - 2)], row[4 * (firstEdge + 2)]);
    EXPECT_EQ(row[4 * (firstEdge + 2)], row[4 * (firstEdge + 18)]);
    // The cut is shown whole, filling the box, for a crop of it to start from.
    EXPECT_EQ(screen->outlet<ImageView>("imageView")->image(), cut);
    EXPECT_DOUBLE_EQ(scroller()->zoomScale(), scroller()->minimumZoomScale());
    EXPECT_NEAR(screen->outlet<ImageView>("imageView")->width(),
                cut->size().width * scroller()->zoomScale(), 1);
    EXPECT_NEAR(scroller()->zoomScale(), box()->width() / cut->size().width, 0.01);
    EXPECT_TRUE(receiver->videos.empty());
    EXPECT_EQ(window_->rootViewController(), screen.get());
}

TEST_F(CropScreenTest, NothingIsHandedBackWithoutAPictureASlotOrItsKind) {
    struct Case {
        const char* name;
        std::function<void(CropViewController&)> spoil;
        const char* line;
    };
    const Case cases[] = {
        {"no kind", [](CropViewController& c) { c.isVideo.reset(); }, "nothing handed back"},
        {"no slot", [](CropViewController& c) { c.imageViewTag.reset(); }, "nothing handed back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        c.spoil(*screen);
        screen->cropAction();
        EXPECT_TRUE(receiver->images.empty());
        EXPECT_TRUE(consoleHas(c.line));
    }
    // The photo moved wholly away from under the box: nothing to cut, nothing handed back.
    open();
    scroller()->setContentOffset({-2000, -2000});
    screen->cropAction();
    EXPECT_TRUE(receiver->images.empty());
    EXPECT_TRUE(consoleHas("the crop box lies outside the picture"));
    EXPECT_EQ(screen->outlet<ImageView>("imageView")->image(), screen->originalImag);
    // A picture without pixels: nothing to cut, the screen stays and Back still works.
    open(Image::make(Bitmap()));
    EXPECT_TRUE(consoleHas("no picture to crop"));
    screen->cropAction();
    EXPECT_TRUE(receiver->images.empty());
    EXPECT_TRUE(consoleHas("nothing cropped"));
}

TEST_F(CropScreenTest, BackClosesTheScreenWithoutAResult) {
    auto home = std::make_shared<ViewController>();
    window_->setRootViewController(home);
    window_->show();
    screen = std::make_shared<CropViewController>();
    screen->originalImag = Image::make(checkerboard(400, 300));
    screen->mydelegate = receiver;
    home->present(screen, false);
    settle();
    ASSERT_EQ(home->presentedViewController(), screen.get());
    screen->backAction();
    settle();
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_TRUE(receiver->images.empty());
}

class VideoCropScreenTest : public CropScreenTest {
protected:
    // Runs main-queue work until the receiver has heard of the video or nothing is left.
    void waitForExport(const std::function<bool()>& done) {
        for (int i = 0; i < 2400 && !done(); ++i) {
            queue_->waitForTask(std::chrono::milliseconds(50));
            queue_->runPending();
        }
    }

    TempDir dir;
};

// The box is scaled from the screen's points into the video's pixels, and the cropped
// clip follows the still picture once it is written.
TEST_F(VideoCropScreenTest, HandsBackTheStillThenTheCroppedClipInTheVideosPixels) {
    ClipSpec recipe;
    recipe.width = 160, recipe.height = 120;
    ASSERT_TRUE(writeClip(dir / "clip.mp4", recipe));
    open(Image::make(clipPicture(recipe)));
    screen->isVideo = true;
    screen->videoUrl = dir / "clip.mp4";
    tapRatio(1);
    const double pixelsPerPoint = 1 / scroller()->zoomScale();
    const double side = box()->width() * pixelsPerPoint;
    screen->cropAction();
    ASSERT_EQ(receiver->images.size(), 1u);
    waitForExport([&] { return !receiver->videos.empty(); });
    ASSERT_EQ(receiver->videos.size(), 1u);
    EXPECT_EQ(receiver->videos[0], CropViewController::croppedVideoLocation());
    auto clip = Asset::open(receiver->videos[0]);
    ASSERT_TRUE(clip);
    auto track = (*clip)->firstTrack(MediaType::Video);
    ASSERT_TRUE(track);
    EXPECT_NEAR(track->naturalSize.width, side, 2.0);
    EXPECT_NEAR(track->naturalSize.height, side, 2.0);
}

TEST_F(VideoCropScreenTest, AVideoThatCannotBeExportedHandsBackNoClip) {
    std::filesystem::path broken = dir / "broken.mp4";
    { std::ofstream(broken) << "not a movie"; }
    open();
    screen->isVideo = true;
    screen->videoUrl = broken;
    screen->cropAction();
    settle();
    EXPECT_EQ(receiver->images.size(), 1u);
    EXPECT_TRUE(receiver->videos.empty());
    EXPECT_TRUE(consoleHas("the video cannot be cropped"));
}

// A ratio and each move or zoom of the photo under the box undo to the box and the part of
// the photo it showed.
TEST_F(CropScreenTest, RatiosAndMovesUndoAndRedo) {
    open();
    // The state, and the box as laid out.
    std::function<std::string()> shown = [&] {
        const CropState s = screen->currentState();
        return "ratio " + std::to_string(s.ratio) + ", width " + std::to_string(s.cropviewWidth) +
               ", zoom " + std::to_string(s.zoom) + ", offset " + std::to_string(s.offset.x()) +
               " " + std::to_string(s.offset.y()) + ", box " + std::to_string(box()->width()) +
               " x " + std::to_string(box()->height());
    };
    auto drag = [&] {
        QTest::mousePress(scroller(), Qt::LeftButton, {}, QPoint(150, 200));
        QTest::mouseMove(scroller(), QPoint(140, 190));
        QTest::mouseMove(scroller(), QPoint(110, 170));
        QTest::mouseRelease(scroller(), Qt::LeftButton, {}, QPoint(110, 170));
        settle(3);
    };
    auto zoom = [&] {
        QWheelEvent wheel(QPointF(150, 200), scroller()->mapToGlobal(QPointF(150, 200)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(scroller(), &wheel);
        settle(1);
    };
    expectEachStepUndoesAndRedoes(screen->history(),
                                  {
                                      {"a ratio", [&] { tapRatio(3); }},
                                      {"a move", drag},
                                      {"a zoom", zoom},
                                      {"another ratio", [&] { tapRatio(5); }},
                                  },
                                  shown, [&] { settle(); });
    EXPECT_EQ(screen->selectedIndex, 5);
    screen->history().undo();
    settle();
    EXPECT_EQ(UserDefaults::standard().integerForKey(CropRatio::defaultsKey), 3)
        << "the row remembered for next time goes back too";
}

} // namespace
} // namespace duet::test
