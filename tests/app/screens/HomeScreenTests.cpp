#include "HomeScreenFixture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

namespace duet::test {
namespace {

TEST_F(HomeScreenTest, TwoPhotosFillTheSlotsInOrderRevealNextAndAThirdReplacesTheSecond) {
    open();
    auto* grid = screen->outlet<CollectionView>("collectionView");
    EXPECT_EQ(grid->numberOfItems(0), 8);
    ASSERT_NE(grid->cellForItem({0, 0}), nullptr);
    EXPECT_EQ(grid->cellForItem({0, 0})->accessibleName(), "Photo, 14 Jun 2024")
        << "the newest photo";
    EXPECT_EQ(grid->cellForItem({0, 0})->accessibleDescription(), "PhotoCell 0");
    auto* firstSlot = screen->outlet<QWidget>("firstimageView");
    auto* secondSlot = screen->outlet<QWidget>("secondImageView");
    const QString emptySecond = secondSlot->accessibleName();
    EXPECT_EQ(firstSlot->accessibleName(), "First photo");
    screen->didSelectItem(0);
    EXPECT_EQ(firstSlot->accessibleName(), "First photo: Photo, 14 Jun 2024")
        << "a filled slot says what it holds";
    EXPECT_EQ(screen->assetCount, 1);
    EXPECT_FALSE(nextShown());
    screen->didSelectItem(1);
    EXPECT_EQ(secondSlot->accessibleName(),
              emptySecond + ": " + grid->cellForItem({0, 1})->accessibleName());
    ASSERT_EQ(screen->imageArr.size(), 2u);
    EXPECT_EQ(screen->assetCount, 1);
    EXPECT_EQ(secondSlotOffset(), 0);
    settle();
    EXPECT_TRUE(nextShown());
    const ImagePtr first = screen->imageArr[0], second = screen->imageArr[1];
    EXPECT_GT(first->size().width, first->size().height) << "the newest photo is the landscape one";
    screen->didSelectItem(2);
    ASSERT_EQ(screen->imageArr.size(), 2u);
    EXPECT_EQ(screen->imageArr[0], first);
    EXPECT_NE(screen->imageArr[1], second);
}

TEST_F(HomeScreenTest, StockPhotosGoInWholeAndSegmentsKeepBothListsShowingTheirOwnInTheSlots) {
    open();
    // The argument is the segment's index: 0 shows the library's photos, 1 the stock photos and 2
    // the videos.
    screen->segmentAction(1);
    EXPECT_EQ(screen->categorySelection, PhotoCategory::unsplash);
    EXPECT_EQ(screen->outlet<CollectionView>("collectionView")->numberOfItems(0),
              int(screen->photos.size()));
    screen->didSelectItem(3);
    ASSERT_EQ(screen->imageArr.size(), 1u);
    EXPECT_EQ(screen->imageArr[0], screen->photos[3].image) << "the stock photo itself, not a copy";
    // One photo is chosen but no video yet, so the first slot falls back to its placeholder; the
    // photo itself stays in imageArr and reappears when segment 0 returns.
    screen->segmentAction(2);
    EXPECT_EQ(screen->slotImage(Home::firstSlotTag), Image::named("ic_photobackground"));
    EXPECT_TRUE(screen->outlet<QWidget>("playbgimgView")->isVisible());
    pickVideo(0);
    EXPECT_EQ(screen->currentvideourlArr.size(), 1u);
    screen->segmentAction(0);
    EXPECT_EQ(screen->assetCount, 1);
    EXPECT_EQ(screen->slotImage(Home::firstSlotTag), screen->imageArr[0]);
    EXPECT_EQ(screen->currentvideourlArr.size(), 1u) << "the videos stay chosen";
    EXPECT_FALSE(screen->outlet<QWidget>("playbgimgView")->isVisible());
}

TEST_F(HomeScreenTest, VideosOfOneShapeNeedNoCropAndAPortraitOneAfterALandscapeOneGoesToTheCrop) {
    open();
    screen->segmentAction(2);
    ASSERT_NE(screen->outlet<CollectionView>("collectionView")->cellForItem({0, 0}), nullptr);
    EXPECT_EQ(
        screen->outlet<CollectionView>("collectionView")->cellForItem({0, 0})->accessibleName(),
        "Video, 0:02");
    pickVideo(0);
    ASSERT_TRUE(screen->currentaspectRatio);
    // The ratio is height over width: 360 / 640 = 0.5625 for a landscape clip, where a portrait
    // one would give more than 1. The first video sets it, and later ones are compared with it.
    EXPECT_NEAR(*screen->currentaspectRatio, 360.0 / 640, 1e-9);
    // Row 2 is the other landscape clip, so its shape matches and it goes straight into the second
    // slot.
    pickVideo(2);
    EXPECT_EQ(screen->currentvideourlArr.size(), 2u);
    EXPECT_FALSE(opened.cropVideo);

    pickVideo(1); // drops the second, then a portrait clip
    ASSERT_TRUE(opened.cropVideo);
    EXPECT_EQ(opened.cropVideo->filename(), "beach-walk.mp4");
    ASSERT_TRUE(opened.cropSize);
    EXPECT_EQ(*opened.cropSize, (Size{640, 360})) << "the first video's shape is the target";
    EXPECT_EQ(opened.cropTag, Home::secondSlotTag);
    // The old second video is already gone and the portrait one is not added until the crop hands
    // back a result, so only the first remains.
    EXPECT_EQ(screen->currentvideourlArr.size(), 1u);

    // Plays the crop screen finishing. It returns the same file, which is enough to show that the
    // result is appended without being measured for another crop.
    screen->didFinishWithVideo(*opened.cropVideo);
    settle();
    EXPECT_EQ(screen->currentvideourlArr.size(), 2u);
    EXPECT_EQ(screen->currentvideourlArr[1].filename(), "beach-walk.mp4");
    EXPECT_TRUE(nextShown());
}

TEST_F(HomeScreenTest, NextOpensTheEditorOfTheSegmentOnlyWithACompletePair) {
    open();
    screen->didSelectItem(0);
    // Called directly although the Next button is hidden, which shows that the action itself
    // checks for a complete pair.
    screen->doneAction();
    settle();
    EXPECT_EQ(opened.photoEditors, 0) << "one photo opens nothing";
    screen->didSelectItem(1);
    screen->doneAction();
    settle();
    EXPECT_EQ(opened.photoEditors, 1);
    EXPECT_EQ(opened.images, screen->imageArr);

    // The photo editor is still presented and has to close before the home screen can present the
    // video editor.
    screen->dismiss(false);
    settle();
    // Both photos remain chosen here, so it is the segment and not the filled list that selects
    // the video editor.
    screen->segmentAction(2);
    pickVideo(0);
    pickVideo(2);
    screen->doneAction();
    settle();
    EXPECT_EQ(opened.videoEditors, 1);
    EXPECT_EQ(opened.videos, screen->currentvideourlArr);
}

TEST_F(HomeScreenTest, NextShowsOnlyWhileBothSlotsAreFilled) {
    open();
    screen->didSelectItem(0);
    screen->didSelectItem(1);
    settle();
    ASSERT_TRUE(nextShown());
    screen->replaceItem(1, true);
    settle();
    EXPECT_FALSE(nextShown()) << "after a replace";
    screen->didSelectItem(2);
    settle();
    EXPECT_TRUE(nextShown()) << "the slot filled again";

    screen->segmentAction(2);
    EXPECT_FALSE(nextShown()) << "no videos chosen yet";
    pickVideo(0);
    pickVideo(2);
    settle();
    EXPECT_TRUE(nextShown());
    pickVideo(1); // a portrait clip after a landscape one: to the crop
    ASSERT_TRUE(opened.cropVideo);
    ASSERT_NE(screen->presentedViewController(), nullptr);
    screen->presentedViewController()->dismiss(true); // Cancel
    settle(1);
    EXPECT_EQ(screen->currentvideourlArr.size(), 1u);
    EXPECT_FALSE(nextShown()) << "after Cancel on the crop";
    pickVideo(2);
    settle();
    EXPECT_TRUE(nextShown());
    screen->replaceItem(0, false);
    settle();
    EXPECT_FALSE(nextShown()) << "after a video replace";

    // The video picks dropped the second photo: the photos have no pair either.
    screen->segmentAction(0);
    EXPECT_EQ(screen->imageArr.size(), 1u);
    EXPECT_FALSE(nextShown());
    screen->doneAction();
    settle();
    EXPECT_EQ(opened.photoEditors, 0);
    EXPECT_TRUE(consoleHas("Next needs both slots filled"));
}

TEST_F(HomeScreenTest, ReplaceRequestsEmptyTheSlotsTheEditorNames) {
    open();
    screen->didSelectItem(0);
    screen->didSelectItem(1);
    const ImagePtr first = screen->imageArr[0];
    // The first argument names what to empty: 1 is the second slot and 2 is both. The second
    // argument is true for photos and false for videos, as the last request in this test shows by
    // switching the category.
    screen->replaceItem(1, true);
    EXPECT_EQ(screen->imageArr, (std::vector<ImagePtr>{first}));
    EXPECT_EQ(screen->assetCount, 1);
    EXPECT_EQ(screen->slotImage(Home::secondSlotTag), Image::named("ic_photoforeground"));
    screen->didSelectItem(3);
    EXPECT_EQ(screen->imageArr.size(), 2u) << "the next pick fills the second slot";
    screen->replaceItem(2, true);
    EXPECT_TRUE(screen->imageArr.empty());
    EXPECT_EQ(screen->assetCount, 0);
    EXPECT_EQ(screen->slotImage(Home::firstSlotTag), Image::named("ic_photobackground"));

    screen->replaceItem(0, false);
    EXPECT_EQ(screen->categorySelection, PhotoCategory::video);
    EXPECT_TRUE(screen->outlet<QWidget>("playforebgimgView")->isVisible());
}

TEST_F(HomeScreenTest, CropResultsGoToTheirSlotsByTag) {
    open();
    const ImagePtr cropped = Image::make(Bitmap(10, 10));
    // Nothing is chosen yet, so the image becomes entry 0 of the list while its tag still decides
    // that the second slot shows it. List position and slot can therefore differ.
    screen->didFinishWithImage(cropped, Home::secondSlotTag);
    EXPECT_EQ(screen->imageArr, (std::vector<ImagePtr>{cropped}))
        << "appended although it is the second slot";
    EXPECT_EQ(screen->slotImage(Home::secondSlotTag), cropped);
    // A tag that belongs to neither slot changes nothing.
    screen->didFinishWithImage(cropped, 999);
    EXPECT_EQ(screen->imageArr.size(), 1u);
    screen->didFinishWithImage(cropped, Home::firstSlotTag);
    EXPECT_EQ(screen->imageArr.size(), 1u) << "tag 200 replaces entry 0";
}

TEST_F(HomeScreenTest, APhotoPickedForTheSecondSlotWhileNothingIsChosenIsAppendedFirst) {
    open();
    screen->taponsecondImageView();
    settle();
    auto* picker = dynamic_cast<ImagePickerController*>(screen->presentedViewController());
    ASSERT_NE(picker, nullptr);
    // The picker reads from the same library, so its items must have arrived before one can be
    // picked by row.
    library->drain();
    settle();
    picker->pick(2);
    settle();
    ASSERT_EQ(screen->imageArr.size(), 1u);
    // The slot follows the view that was tapped, not the position in imageArr, where this photo is
    // the first entry.
    EXPECT_EQ(screen->slotImage(Home::secondSlotTag), screen->libImage);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(HomeScreenTest, WithoutLibraryAccessThePhotoAndVideoGridsAreEmptyButStockPhotosWork) {
    // Limited without chosen folders reads nothing either.
    for (const char* answer : {"denied", "limited", "restricted"}) {
        SCOPED_TRACE(answer);
        // Set before open(), because the answer has to be in the defaults when the new library
        // asks for access.
        defaults.set("PhotoLibraryAccess", answer);
        open();
        auto* grid = screen->outlet<CollectionView>("collectionView");
        EXPECT_EQ(grid->numberOfItems(0), 0);
        screen->segmentAction(2);
        EXPECT_EQ(grid->numberOfItems(0), 0);
        screen->segmentAction(1);
        EXPECT_GT(grid->numberOfItems(0), 0);
        // The outcome of the first request is stored under this key and would otherwise decide the
        // later rounds too, leaving "limited" and "restricted" untested.
        defaults.removeObject("PhotoLibraryAuthorizationStatus"); // asked afresh next time
    }
}

} // namespace
} // namespace duet::test

namespace duet::test {
namespace {

TEST_F(HomeScreenTest, FilesDroppedOrNamedFillSlotsByTheirTypeAndRemoveEmptiesOne) {
    open();
    const auto samples = Bundle::main().resourceDirectory() / "SampleLibrary";
    EXPECT_TRUE(screen->fillSlotWithFile(Home::firstSlotTag, samples / "lake-morning.jpg"));
    EXPECT_TRUE(screen->fillSlotWithFile(Home::secondSlotTag, samples / "palm-shore.jpg"));
    EXPECT_EQ(screen->imageArr.size(), 2u);
    EXPECT_TRUE(screen->isSlotFilled(Home::secondSlotTag));
    auto* second = screen->outlet<QWidget>("secondImageView");
    EXPECT_TRUE(second->accessibleName().endsWith(": Photo, palm-shore.jpg"))
        << second->accessibleName().toStdString();
    screen->removeSlot(Home::secondSlotTag);
    EXPECT_EQ(screen->imageArr.size(), 1u);
    EXPECT_FALSE(screen->isSlotFilled(Home::secondSlotTag));
    EXPECT_FALSE(second->accessibleName().contains(':')) << "emptied, it says its own name";
    EXPECT_EQ(screen->assetCount, 1);

    EXPECT_TRUE(screen->fillSlotWithFile(Home::firstSlotTag, samples / "harbour-evening.mp4"));
    EXPECT_EQ(screen->categorySelection, PhotoCategory::video)
        << "a movie turns the screen to videos";
    EXPECT_EQ(screen->currentvideourlArr.size(), 1u);

    const auto junk = home.path() / "notes.jpg";
    std::ofstream(junk) << "not a picture";
    EXPECT_FALSE(screen->fillSlotWithFile(Home::secondSlotTag, junk));
    EXPECT_TRUE(consoleHas("Cannot use " + junk.string()));
    EXPECT_EQ(screen->currentvideourlArr.size(), 1u);
}

} // namespace
} // namespace duet::test

namespace duet::test {
namespace {

class HomeSplashTest : public HomeScreenTest {
protected:
    // The splash blur opened from a slot, on top of the stack it comes in; null if not.
    SplashBlurController* openSplashBlur(int tag) {
        screen->splashBlurSlot(tag);
        settle();
        auto* stack = dynamic_cast<NavigationController*>(screen->presentedViewController());
        return stack ? dynamic_cast<SplashBlurController*>(stack->topViewController()) : nullptr;
    }
};

TEST_F(HomeSplashTest,
       AFilledSlotOpensTheCropWithItsPictureAndTheSplashBlurInAStackThatBackCloses) {
    open();
    screen->didSelectItem(0);
    screen->cropSlot(Home::firstSlotTag);
    settle();
    auto* crop = dynamic_cast<CropViewController*>(screen->presentedViewController());
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->originalImag, screen->imageArr[0]);
    EXPECT_EQ(crop->imageViewTag, Home::firstSlotTag);
    EXPECT_EQ(crop->isVideo, false);
    screen->dismiss(false);
    settle();

    auto* splash = openSplashBlur(Home::firstSlotTag);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->selectedImage, screen->imageArr[0]);
    splash->backClick();
    settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr)
        << "back leaves the blur for the home screen";
}

// Done on the splash blur puts the finished picture, of the photo's own pixels, in the slot
// it came from and closes the blur's stack.
TEST_F(HomeSplashTest, SplashBlurDoneFillsTheSlotWithTheFinishedPictureAndCloses) {
    open();
    screen->didSelectItem(0);
    screen->didSelectItem(1);
    const ImagePtr first = screen->imageArr[0], photo = screen->imageArr[1];
    auto* splash = openSplashBlur(Home::secondSlotTag);
    ASSERT_NE(splash, nullptr);
    splash->SahpeButtonTapped(0);
    splash->doneClick();
    settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    ASSERT_EQ(screen->imageArr.size(), 2u);
    const ImagePtr finished = screen->imageArr[1];
    ASSERT_NE(finished, photo);
    EXPECT_EQ(finished->size(), photo->size());
    EXPECT_EQ(finished->scale(), photo->scale());
    EXPECT_EQ(finished->uprightBitmap()->width(), photo->uprightBitmap()->width());
    EXPECT_EQ(screen->slotImage(Home::secondSlotTag), finished);
    EXPECT_EQ(screen->imageArr[0], first) << "the other stays";
}

// A screen reader opens a filled slot's context menu from the bus and finds its items.
TEST_F(HomeScreenTest, AFilledSlotsContextMenuOpensFromTheBusWithItsItems) {
    open();
    screen->didSelectItem(0);
    auto* slot = screen->outlet<QWidget>("firstimageView");
    QAccessibleInterface* bus = QAccessible::queryAccessibleInterface(slot);
    ASSERT_NE(bus->actionInterface(), nullptr);
    ASSERT_TRUE(bus->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
    QStringList items;
    std::vector<bool> enabled;
    int role = -1;
    QTimer::singleShot(0, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(menu);
        role = int(popup->role());
        for (int i = 0; i < popup->childCount(); ++i) {
            items << popup->child(i)->text(QAccessible::Name);
            enabled.push_back(!popup->child(i)->state().disabled);
        }
        menu->close();
    });
    bus->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_EQ(role, int(QAccessible::PopupMenu));
    EXPECT_EQ(items, (QStringList{"Crop…", "Splash blur…", "Remove"}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(screen->isSlotFilled(Home::firstSlotTag)) << "closing the menu chooses nothing";
}

} // namespace
} // namespace duet::test
