// The video crop: the first frame under a rectangle of the first video's shape, the ratio
// strip and the "Index" it shares with the image crop, the crop export and its hand-off,
// and a crop that fails.
#include "VideoScreenFixture.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/media/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CropRectView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "tools/CropRatio.h"
#include "tools/screens/CropCollectionCell.h"
#include "tools/screens/CropViewController.h"
#include "video/screens/VideoCropController.h"

#include <QTest>
#include <fstream>

namespace duet::test {
namespace {

// Takes the crop's result in the place of the screen that asked for it. Pictures are ignored,
// since these tests wait only for movies.
class RecordingReceiver : public DidfinishWithImageProtocol {
public:
    void didFinishWithImage(ImagePtr, int) override {}
    void didFinishWithVideo(const std::filesystem::path& url) override {
        videos.push_back(url);
        // The receiver takes the overlay down itself, so none is left standing for the next test.
        ProgressOverlay::dismiss();
    }
    std::vector<std::filesystem::path> videos;
};

class VideoCropTest : public VideoScreenTest {
public:
    explicit VideoCropTest(DeviceProfile device = DeviceProfile::phone())
        : VideoScreenTest(device) {
        // The chosen ratio is stored outside the screen and shared with the image crop, so a value
        // left by an earlier test would change how this one starts.
        UserDefaults::standard().removeObject("Index");
    }

    // The clip is 96 by 48 pixels, twice as wide as it is high, so a square or upright rectangle
    // must leave part of it out. The shape defaults to a square.
    void open(std::optional<Size> target = Size{1, 1}) {
        ClipSpec recipe;
        recipe.width = 96, recipe.height = 48, recipe.seconds = 0.4;
        recipe.marker = std::array<uint8_t, 3>{20, 220, 20};
        source = makeClip("wide.mp4", recipe);
        screen = std::make_shared<VideoCropController>();
        screen->setVideo(source, 0.5, target, 201);
        screen->setCropDelegate(receiver);
        root->present(screen, false);
        settle();
    }

    // Waits for the cropped movie, checks that it opens, and closes the screen.
    void expectMovieAndClose() {
        ASSERT_TRUE(waitUntil([&] { return !receiver->videos.empty(); }));
        EXPECT_TRUE(Asset::open(receiver->videos[0]));
        receiver->videos.clear();
        screen->dismiss(false);
        settle();
    }

    CollectionView* strip() { return screen->outlet<CollectionView>("ratiocollectionView"); }
    ImagePtr iconOf(int item) {
        // A row without a cell gives a null icon, so the comparison fails cleanly instead of
        // crashing.
        auto* cell = static_cast<CropCollectionCell*>(strip()->cellForItem({0, item}));
        return cell ? cell->cropImageView()->image() : nullptr;
    }

    std::filesystem::path source;
    std::shared_ptr<RecordingReceiver> receiver = std::make_shared<RecordingReceiver>();
    std::shared_ptr<VideoCropController> screen;
};

TEST_F(VideoCropTest, ShowsTheFirstFrameUnderARectangleOfTheTargetShape) {
    open(Size{3, 4});
    // Opening the screen has already stored row 1, the square, although the target shape here is 3
    // by 4.
    EXPECT_EQ(UserDefaults::standard().integerForKey("Index"), 1);
    EXPECT_TRUE(screen->playerView->isHidden());
    EXPECT_TRUE(screen->cropRatioView->isVisible());
    ASSERT_NE(screen->cropRatioView->image(), nullptr);
    EXPECT_EQ(screen->cropRatioView->image()->pixelWidth(), 96);
    ASSERT_TRUE(screen->cropRatioView->aspectRatio());
    EXPECT_DOUBLE_EQ(*screen->cropRatioView->aspectRatio(), 0.75);
    const QRect crop = screen->cropRatioView->cropRectInImagePixels();
    // The largest 3 by 4 rectangle in a 96 by 48 frame takes the full height, and 48 x 0.75 gives
    // a width of 36.
    EXPECT_EQ(crop.size(), QSize(36, 48));

    // A later layout pass leaves a moved rectangle where the person put it.
    screen->cropRatioView->setCropRectInImagePixels({0, 0, 36, 48});
    // A slightly lower window is enough to make the screen lay itself out again.
    window_->resize(window_->width(), window_->height() - 10);
    settle();
    EXPECT_EQ(screen->cropRatioView->cropRectInImagePixels(), QRect(0, 0, 36, 48));
}

TEST_F(VideoCropTest, EveryRatioTapLeavesTheSquareRowChosen) {
    open();
    ASSERT_EQ(strip()->numberOfItems(0), 7);
    EXPECT_EQ(iconOf(0), Image::named("ic_original"));
    EXPECT_EQ(iconOf(1), Image::named("ic_1by1_press"));
    EXPECT_EQ(strip()->cellForItem({0, 0})->size(), QSize(70, 70));
    const auto ratio = screen->cropRatioView->aspectRatio();
    // None of these is the square's row, so each tap would show up if it were kept.
    for (int item : {4, 0, 6}) {
        strip()->scrollToItem({0, item}, ScrollPosition::Center, false);
        screen->selectRatio(item);
        settle();
        EXPECT_EQ(screen->selectedIndex, 1);
        EXPECT_EQ(UserDefaults::standard().integerForKey("Index"), 1);
        EXPECT_EQ(screen->cropRatioView->aspectRatio(), ratio) << "the shape stays the target's";
    }
    // Rows 0 and 1 are scrolled back into view, since their icons can only be read from cells that
    // exist.
    strip()->scrollToItem({0, 0}, ScrollPosition::Start, false);
    settle();
    EXPECT_EQ(iconOf(1), Image::named("ic_1by1_press"));
    EXPECT_EQ(iconOf(0), Image::named("ic_original"));
}

// Differs from its base only in the device, which has to be chosen in the constructor, before any
// screen opens.
class VideoCropTabletTest : public VideoCropTest {
public:
    VideoCropTabletTest() : VideoCropTest(DeviceProfile::tablet()) {}
};

TEST_F(VideoCropTabletTest, RatioIconsAreLargerOnATablet) {
    open();
    ASSERT_NE(strip()->cellForItem({0, 0}), nullptr);
    EXPECT_EQ(strip()->cellForItem({0, 0})->size(), QSize(150, 150));
}

TEST_F(VideoCropTest, DoneRendersThePartUnderTheRectangleAndHandsItBack) {
    open(Size{1, 1});
    screen->cropRatioView->setCropRectInImagePixels({0, 0, 48, 48});
    screen->videocropDone();
    ASSERT_TRUE(ProgressOverlay::isVisible());
    EXPECT_EQ(ProgressOverlay::current()->status(), "Cropping video..");
    ASSERT_TRUE(waitUntil([&] { return !receiver->videos.empty(); }));
    // In the app's own temporary folder, as the merge's movie, not the system's shared one.
    EXPECT_EQ(receiver->videos[0], Files::temp() / "CropedVideo.mp4");
    EXPECT_EQ(receiver->videos[0], CropViewController::croppedVideoLocation());
    auto cropped = Asset::open(receiver->videos[0]);
    ASSERT_TRUE(cropped);
    EXPECT_EQ((*cropped)->firstTrack(MediaType::Video)->naturalSize, (Size{48, 48}));
}

TEST_F(VideoCropTest, WhateverLiesInTheMoviesPlaceIsClearedAway) {
    // Left by an earlier run or anyone else: the folder is the app's own, so it goes.
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder with files" : "a file");
        const auto inTheWay = CropViewController::croppedVideoLocation();
        if (folder) {
            std::filesystem::create_directories(inTheWay / "kept");
            ASSERT_TRUE(writeFileAtomically(inTheWay / "kept" / "old.txt", std::string("old")));
        } else {
            ASSERT_TRUE(writeFileAtomically(inTheWay, std::string("not a movie")));
        }
        open();
        screen->videocropDone();
        expectMovieAndClose();
    }
}

TEST_F(VideoCropTest, AFailedCropTakesTheOverlayDownAndTheNextTryWorks) {
    const auto temporaryFolder = Files::temp();
    struct Case {
        const char* what;
        std::function<void(VideoCropTest&)> spoil, mend;
        const char* line;
    } cases[] = {
        {"the temporary folder cannot hold the movie",
         [&](VideoCropTest&) {
             // A file where the folder should be: nothing can be written inside it.
             std::filesystem::remove_all(temporaryFolder);
             ASSERT_TRUE(writeFileAtomically(temporaryFolder, std::string("in the way")));
         },
         [&](VideoCropTest&) { std::filesystem::remove(temporaryFolder); }, "cropping failed"},
        {"the video vanished",
         [](VideoCropTest& t) { std::filesystem::rename(t.source, t.source.string() + ".away"); },
         [](VideoCropTest& t) { std::filesystem::rename(t.source.string() + ".away", t.source); },
         "cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        c.spoil(*this);
        QTest::mouseClick(screen->outlet<Button>("doneButton"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return !ProgressOverlay::isVisible(); }));
        settle();
        EXPECT_TRUE(receiver->videos.empty());
        EXPECT_EQ(root->presentedViewController(), screen.get());
        EXPECT_TRUE(consoleHas(c.line));

        // The screen is as it was: mended, Done again makes the movie.
        c.mend(*this);
        QTest::mouseClick(screen->outlet<Button>("doneButton"), Qt::LeftButton);
        EXPECT_TRUE(ProgressOverlay::isVisible());
        expectMovieAndClose();
    }
}

TEST_F(VideoCropTest, CancelAndEscapeCloseTheScreen) {
    open();
    screen->cancelClick();
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Opened a second time because the cancel has closed the first screen; the last check then
    // covers both ways out.
    open();
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(receiver->videos.empty());
}

TEST_F(VideoCropTest, AClipWithoutFramesLeavesTheRectangleEmpty) {
    const auto broken = clips / "broken.mp4";
    std::ofstream(broken) << "no movie here";
    // Set up by hand because open() always makes a clip that plays.
    screen = std::make_shared<VideoCropController>();
    screen->setVideo(broken, 1.0, Size{1, 1}, 201);
    screen->setCropDelegate(receiver);
    root->present(screen, false);
    settle();
    EXPECT_EQ(screen->cropRatioView->image(), nullptr);
    EXPECT_TRUE(consoleHas("no first frame"));
    // Finishing without a picture must still end with the overlay down and nothing handed back.
    screen->videocropDone();
    ASSERT_TRUE(waitUntil([] { return !ProgressOverlay::isVisible(); }));
    EXPECT_TRUE(receiver->videos.empty());
}

} // namespace
} // namespace duet::test
