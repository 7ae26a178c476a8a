#include "HomeScreenFixture.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"

#include <QApplication>
#include <QTest>
#include <set>

namespace duet::test {
namespace {

class HomeDesktopTest : public HomeScreenTest {
protected:
    // Ctrl+O, answered by `files` in place of the desktop's dialog; counts the questions.
    void pressCtrlO(std::vector<std::filesystem::path> files) {
        screen->chooseFiles = [this, files](QWidget*) {
            ++asked;
            return files;
        };
        QApplication::setActiveWindow(window_.get());
        QWidget* target =
            QApplication::focusWidget() ? QApplication::focusWidget() : screen->view();
        QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
        settle();
    }
    CollectionView* grid() { return screen->outlet<CollectionView>("collectionView"); }
    // The rows and columns the grid's shown cells stand in.
    std::pair<std::set<int>, std::set<int>> rowsAndColumns() {
        std::set<int> rows, columns;
        for (auto* cell : grid()->visibleCells()) {
            rows.insert(cell->y());
            columns.insert(cell->x());
        }
        return {rows, columns};
    }
    const std::filesystem::path samples = Bundle::main().resourceDirectory() / "SampleLibrary";
    int asked = 0;
};

TEST_F(HomeDesktopTest, CtrlOFillsBothSlotsWithTwoFilesAndOneFileTheFirstEmptyOne) {
    open();
    pressCtrlO({samples / "lake-morning.jpg", samples / "palm-shore.jpg"});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(screen->imageArr.size(), 2u);
    EXPECT_TRUE(screen->isSlotFilled(Home::firstSlotTag));
    EXPECT_TRUE(screen->isSlotFilled(Home::secondSlotTag));
    screen->removeSlot(Home::secondSlotTag);
    pressCtrlO({samples / "high-valley.jpg"});
    EXPECT_TRUE(screen->isSlotFilled(Home::secondSlotTag)) << "the first slot is taken";
    pressCtrlO({}); // the dialog cancelled
    EXPECT_EQ(screen->imageArr.size(), 2u);
}

TEST_F(HomeDesktopTest, AClickOnTheNextLabelIsNext) {
    open();
    screen->openFiles({samples / "lake-morning.jpg", samples / "palm-shore.jpg"});
    settle();
    auto* label = screen->outlet<QWidget>("NextLbl");
    ASSERT_TRUE(label->isVisible());
    QTest::mouseClick(label, Qt::LeftButton);
    settle();
    EXPECT_EQ(opened.photoEditors, 1);
}

TEST_F(HomeDesktopTest, FilesBeyondTwoAreNamedAndLeft) {
    open();
    screen->openFiles(
        {samples / "lake-morning.jpg", samples / "palm-shore.jpg", samples / "high-valley.jpg"});
    EXPECT_EQ(screen->imageArr.size(), 2u);
    EXPECT_TRUE(consoleHas("Duet blends two files at a time; not opening " +
                           (samples / "high-valley.jpg").string()));
}

TEST_F(HomeDesktopTest, CtrlOIsTheHomeScreensOnlyWhileNothingCoversIt) {
    open();
    auto alert =
        std::make_shared<AlertController>("Title", "Message", AlertController::Style::Alert);
    alert->addAction({"OK", AlertController::Action::Style::Cancel, {}});
    screen->present(alert, false);
    settle();
    pressCtrlO({samples / "lake-morning.jpg"});
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(screen->imageArr.empty());
}

TEST_F(HomeDesktopTest, AWideWindowGainsColumnsOfThePhonesCellsAndASideWaysOneKeepsTwoRows) {
    open();
    const auto phoneCell = grid()->visibleCells().front()->size();
    EXPECT_EQ(phoneCell, QSize(165, 125));
    EXPECT_EQ(rowsAndColumns().second.size(), 2u);
    window_->resize(1920, 1040);
    settle();
    for (auto* cell : grid()->visibleCells())
        EXPECT_EQ(cell->size(), phoneCell) << "more columns, not bigger cells";
    // Ten columns of 165 points with their gaps fit 1920 points; the library has fewer photos.
    EXPECT_EQ(rowsAndColumns().second.size(), std::min<std::size_t>(10, grid()->numberOfItems(0)));
    EXPECT_GT(grid()->numberOfItems(0), 2);

    window_->resize(390, 844);
    window_->setOrientation(Orientation::Landscape);
    settle();
    EXPECT_EQ(window_->size(), QSize(844, 390));
    const auto [rows, columns] = rowsAndColumns();
    EXPECT_GE(rows.size(), 2u);
    for (auto* cell : grid()->visibleCells()) {
        if (cell->y() != *std::next(rows.begin())) continue;
        EXPECT_LE(cell->geometry().bottom() - int(grid()->contentOffset().y()), grid()->height())
            << "the second row shows whole";
    }
    const QRect pair = screen->outlet<QWidget>("imageviewContainer")->geometry();
    EXPECT_LE(pair.right(), grid()->geometry().left()) << "the pair stands beside the grid";

    // Too narrow for the pair beside the grid: stacked, the screen scrolls to hold two rows.
    window_->resize(600, 360);
    settle();
    EXPECT_GT(screen->view()->height(), window_->height());
    EXPECT_GE(grid()->height(), 2 * 125 + 10 + 2 * 10);
    EXPECT_LE(screen->outlet<QWidget>("bannerView")->geometry().bottom(), screen->view()->height())
        << "the banner at the screen's foot";
}

} // namespace
} // namespace duet::test
