// The format chooser: its rows, the check mark and the badge, choosing, closing by a tap
// above it and by a drag.
#include "SaveRoadFixture.h"
#include "export/screens/SavingTypeCell.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"

#include <QApplication>
#include <QTest>

namespace duet::test {
namespace {

class ChooserTest : public SaveRoadTest {
protected:
    // The movie's file is never written: the chooser is told only whether there is a photo, so a
    // path is enough.
    std::shared_ptr<SavingTypeController> open(bool photo) {
        if (photo)
            usePhoto(Image::make(Bitmap(40, 30)));
        else
            useVideo(home.path() / "movie.mp4");
        auto chooser = editor->openChooser();
        settle();
        return chooser;
    }
    // Gives null if the list has no cell for that row, so the rows must be laid out before this is
    // used.
    SavingTypeCell* row(SavingTypeController& chooser, int i) {
        auto* rows = chooser.outlet<CollectionView>("savingTypeCollectionView");
        return static_cast<SavingTypeCell*>(rows->cellForItem(IndexPath{0, i}));
    }
    // The rows that show a widget of each cell.
    std::vector<int> rowsShowingBadge(SavingTypeController& chooser) {
        return rowsShowing(chooser, [](SavingTypeCell& cell) { return cell.suggestedLbl; });
    }
    std::vector<int> rowsShowingCheck(SavingTypeController& chooser) {
        return rowsShowing(chooser, [](SavingTypeCell& cell) { return cell.selectbtn; });
    }
    // Takes a function that picks one widget from a cell and returns the indexes where that widget
    // is visible, so a single comparison shows both the right row and the absence of others.
    template <class Part> std::vector<int> rowsShowing(SavingTypeController& chooser, Part part) {
        std::vector<int> shown;
        for (int i = 0; i < 7; ++i)
            if (!part(*row(chooser, i))->isHidden()) shown.push_back(i);
        return shown;
    }
    QWidget* container(ViewController& screen) { return screen.outlet<QWidget>("containerView"); }
};

TEST_F(ChooserTest, SevenRowsOfSixtyPointsShowEachFormatWithItsIconTitleAndInfo) {
    auto chooser = open(true);
    auto* rows = chooser->outlet<CollectionView>("savingTypeCollectionView");
    // An assertion, because the loop below dereferences cells and reads the format tables by the
    // same index.
    ASSERT_EQ(rows->numberOfItems(0), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        SavingTypeCell* cell = row(*chooser, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->size(), QSize(390, 60));
        EXPECT_EQ(cell->saveformatnameLbl->text().toStdString(), formatTitles[size_t(i)]);
        EXPECT_EQ(cell->infolbl->text().toStdString(), formatInfoTexts[size_t(i)]);
        EXPECT_EQ(cell->savingImageName->image(),
                  Image::named(std::string(formatIconNames[size_t(i)])));
        EXPECT_NE(cell->savingImageName->image(), nullptr);
        // A radius of half the height gives the badge fully rounded ends.
        EXPECT_EQ(ViewLayer::of(cell->suggestedLbl).cornerRadius(),
                  cell->suggestedLbl->height() / 2.0);
    }
    // The loop compares the cells with the format tables, so a wrong table entry would pass it.
    // These literals pin the last row independently.
    EXPECT_EQ(row(*chooser, 6)->savingImageName->image(), Image::named("ic_gif"));
    EXPECT_EQ(row(*chooser, 6)->infolbl->text(), "Store raster graphics information.");
    // The looks of the sheet: clear area above, dim veil, handle and rounded top.
    EXPECT_EQ(ViewLayer::of(chooser->view()).backgroundColor(),
              QColor::fromRgbF(0.01f, 0.01f, 0.01f, 0.6f));
    EXPECT_EQ(ViewLayer::of(chooser->outlet<QWidget>("bottomDownView")).cornerRadius(), 3);
    EXPECT_EQ(ViewLayer::of(container(*chooser)).cornerRadius(), 40);
    EXPECT_TRUE(ViewLayer::of(container(*chooser)).clipsToBounds());
}

TEST_F(ChooserTest, TheBadgeSuggestsPNGForAPhotoAndMP4ForAVideoAndNoRowIsChecked) {
    auto forPhoto = open(true);
    // Row 1 is PNG, and row 5 in the video half is MP4.
    EXPECT_EQ(rowsShowingBadge(*forPhoto), std::vector<int>{1});
    EXPECT_EQ(rowsShowingCheck(*forPhoto), std::vector<int>{});
    // The same editor presents the second chooser, so the first must be closed and settled.
    forPhoto->handleTopTapWithSender();
    settle();
    auto forVideo = open(false);
    EXPECT_EQ(rowsShowingBadge(*forVideo), std::vector<int>{5});
    EXPECT_EQ(rowsShowingCheck(*forVideo), std::vector<int>{});
}

TEST_F(ChooserTest, ChoosingARowMovesTheCheckAndTellsTheOwnerOnlyOnceTheChooserHasGone) {
    auto chooser = open(true);
    chooser->didSelectItem(4);
    // The check mark and the veil change within the call itself, while the owner hears nothing
    // until the closing has finished; hence the checks on both sides of settle.
    EXPECT_EQ(chooser->selectedIndex, 4);
    EXPECT_FALSE(row(*chooser, 4)->selectbtn->isHidden());
    EXPECT_EQ(ViewLayer::of(chooser->view()).backgroundColor().alpha(), 0);
    EXPECT_TRUE(editor->log.empty()) << "told before the chooser closed";
    settle();
    EXPECT_EQ(editor->log, std::vector<std::string>{"chosen SVG"});
    EXPECT_EQ(chooser->presentingViewController(), nullptr);
    ASSERT_TRUE(editor->sheet);
    // By the time the chooser has gone, the editor has already presented the new sheet in its
    // place.
    EXPECT_EQ(editor->presentedViewController(), editor->sheet.get());
}

TEST_F(ChooserTest, ARowChosenWhileTheChooserIsStillComingInIsIgnoredAndTheNextChoiceCounts) {
    usePhoto(Image::make(Bitmap(40, 30)));
    // Opened without the settle that open() does, so the choice below arrives while the chooser is
    // still being presented.
    auto chooser = editor->openChooser();
    ASSERT_TRUE(chooser);
    chooser->didSelectItem(4);
    settle();
    EXPECT_TRUE(editor->log.empty());
    // An ignored choice must leave no half-closed state: the chooser stays up, dimmed, and able to
    // take the next choice.
    EXPECT_EQ(editor->presentedViewController(), chooser.get());
    EXPECT_GT(ViewLayer::of(chooser->view()).backgroundColor().alpha(), 0) << "still dimmed";
    EXPECT_TRUE(consoleLines().empty()) << consoleLines().front();
    chooser->didSelectItem(4);
    settle();
    EXPECT_EQ(editor->log, std::vector<std::string>{"chosen SVG"});
}

TEST_F(ChooserTest, AClickOnARowChoosesItAndAnIndexPastTheLastRowMeansTIFF) {
    auto chooser = open(true);
    // Goes through the cell's mouse events, where the other tests call didSelectItem directly.
    tap(row(*chooser, 2));
    settle();
    EXPECT_EQ(editor->log, std::vector<std::string>{"chosen PDF Standard"});
    // The choice opened a PDF sheet, which has to go before the editor can present another
    // chooser.
    editor->dismiss(false);
    settle();

    chooser = open(true);
    // The valid rows are 0 to 6.
    chooser->didSelectItem(9);
    settle();
    // Only the last entry is compared, since the log still holds the choice from the first half.
    EXPECT_EQ(editor->log.back(), "chosen TIFF");
}

TEST_F(ChooserTest, TheKeyboardStartsOnTheRowsSoArrowsAndEnterChooseAtOnce) {
    QApplication::setActiveWindow(window_.get());
    auto chooser = open(true);
    auto* rows = chooser->outlet<CollectionView>("savingTypeCollectionView");
    ASSERT_EQ(QApplication::focusWidget(), rows);
    QTest::keyClick(rows, Qt::Key_Down);
    QTest::keyClick(rows, Qt::Key_Return);
    settle();
    EXPECT_EQ(editor->log, std::vector<std::string>{"chosen PNG"});
}

TEST_F(ChooserTest, ATapAboveTheSheetOrEscClosesItWithoutTellingTheOwner) {
    auto chooser = open(true);
    tap(chooser->outlet<QWidget>("topview"));
    // The veil clears as soon as the tap is handled, before the chooser has slid away.
    EXPECT_EQ(ViewLayer::of(chooser->view()).backgroundColor().alpha(), 0);
    settle();
    EXPECT_EQ(editor->presentedViewController(), nullptr);

    chooser = open(false);
    key(Qt::Key_Escape);
    settle();
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    // Covers the tap and Esc together, as the log is never cleared between them.
    EXPECT_TRUE(editor->log.empty());
}

TEST_F(ChooserTest, ADragOfExactlyAThreeAndAHalfthSpringsBackAndALongerOneCloses) {
    auto chooser = open(true);
    QWidget* sheet = container(*chooser);
    const QRect laidOut = sheet->geometry();
    // Both 840 and 3.5 are exact in binary, so the limit is exactly 240.0. If the test screen's
    // height changed, this would fail first and explain the drags below.
    ASSERT_EQ(chooser->view()->height() / 3.5, 240.0);

    drag(sheet, 240);
    // Right after the release the sheet still stands where the drag left it, because the
    // spring-back has not advanced yet.
    EXPECT_EQ(ViewLayer::of(sheet).translation(), QPointF(0, 240));
    // The two waits straddle the end of the animation: at 0.29 s it is still moving, at 0.31 s it
    // has finished.
    settle(0.29);
    EXPECT_GT(ViewLayer::of(sheet).translation().y(), 0) << "the spring-back takes 0.3 s";
    settle(0.02);
    EXPECT_TRUE(ViewLayer::of(sheet).hasIdentityTransform());
    // Moving by a transform must leave the laid-out rectangle as it was, or each drag would shift
    // the sheet further.
    EXPECT_EQ(sheet->geometry(), laidOut);
    EXPECT_EQ(editor->presentedViewController(), chooser.get());

    drag(sheet, -120);
    EXPECT_TRUE(ViewLayer::of(sheet).hasIdentityTransform()) << "an upward drag never moves";
    settle();
    EXPECT_EQ(sheet->geometry(), laidOut);

    // One point over the limit is enough to close.
    drag(sheet, 241);
    EXPECT_EQ(ViewLayer::of(chooser->view()).backgroundColor().alpha(), 0);
    settle();
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    EXPECT_TRUE(editor->log.empty());
}

} // namespace
} // namespace duet::test
