#include "TempDir.h"
#include "UiFixture.h"
#include "platform/base/Bundle.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QAccessible>
#include <QTest>
#include <QWheelEvent>
#include <fstream>
#include <string>

namespace duet::test {
namespace {

// A cell with a title and a picture; it counts how often it was reused.
class TitleCell : public CollectionViewCell {
public:
    // The counter belongs to the fixture, and the cell only keeps a pointer to it. Label and
    // picture are children of the cell and go with it.
    explicit TitleCell(int* reuses) : reuses_(reuses) {
        title = new Label(this);
        title->setGeometry(0, 0, 40, 20);
        picture = new ImageView(this);
        picture->setGeometry(0, 20, 40, 20);
    }
    // Clears what an earlier item may have left behind. The picture's description matters as much
    // as the title, because a cell without a title is named after its picture.
    void prepareForReuse() override {
        ++*reuses_;
        title->setText({});
        picture->setAccessibleDescription({});
    }
    Label* title;
    ImageView* picture;

private:
    int* reuses_;
};

class CollectionViewTest : public UiTest {
protected:
    CollectionViewTest() {
        view = new CollectionView(window_->content());
        view->setObjectName("grid");
        view->setGeometry(0, 0, 300, 400);
        // The factory runs only when the pool has no cell to give, so made counts new widgets and
        // reuses counts recycled ones.
        view->registerCell("TitleCell", [this] {
            ++made;
            return new TitleCell(&reuses);
        });
        view->dataSource().numberOfItems = [this](int) { return int(titles.size()); };
        // Reads titles at the moment a cell is needed, without a bounds check, so the view must
        // not ask for an item beyond the current list. The cast holds because this identifier is
        // registered with a factory that makes TitleCell.
        view->dataSource().cellForItem = [this](CollectionView& v, IndexPath p) {
            auto* cell = static_cast<TitleCell*>(v.dequeueReusableCell("TitleCell", p));
            cell->title->setText(titles[size_t(p.item)]);
            return cell;
        };
        auto& d = view->delegate();
        d.didSelect = [this](IndexPath p) { events.push_back("select " + std::to_string(p.item)); };
        d.didDeselect = [this](IndexPath p) {
            events.push_back("deselect " + std::to_string(p.item));
        };
        window_->show();
    }
    // Changes only the data; the view goes on with its old counts until the caller reloads it.
    void setItems(int count, const QString& prefix = "Item ") {
        titles.clear();
        for (int i = 0; i < count; ++i)
            titles.push_back(prefix + QString::number(i));
    }
    // A grid of 100 x 50 cells without gaps: three to a row, eight rows on screen.
    void useTightGrid(int count) {
        setItems(count);
        auto* flow = view->flowLayout();
        flow->setItemSize({100, 50});
        flow->setMinimumLineSpacing(0);
        flow->setMinimumInteritemSpacing(0);
        view->reloadData();
    }
    // Gives null for an item that is not on screen. The cast is valid only while the data source
    // hands out TitleCell, so tests with other cells ask the view directly.
    TitleCell* cell(int item) const {
        return static_cast<TitleCell*>(view->cellForItem({0, item}));
    }
    // Where a cell shows, in the collection view's coordinates.
    QRect shownAt(int item) const {
        // Cells are children of the content view, so their own position ignores the scroll offset;
        // mapping to the collection view takes it into account. An item without a cell gives an
        // empty rectangle.
        QWidget* c = view->cellForItem({0, item});
        return c ? QRect(c->mapTo(view, QPoint(0, 0)), c->size()) : QRect();
    }
    void click(int item) {
        QWidget* c = view->cellForItem({0, item});
        // A fatal assertion leaves only this helper; the calling test carries on after it.
        ASSERT_NE(c, nullptr);
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->rect().center());
    }
    // Every cell widget the view has made, shown or pooled.
    QList<CollectionViewCell*> allCells() const {
        // Restricted to direct children because pooled cells stay in the content view, and cells
        // are not searched for anything nested in them.
        return view->contentView()->findChildren<CollectionViewCell*>(Qt::FindDirectChildrenOnly);
    }

    CollectionView* view;
    std::vector<QString> titles;
    std::vector<std::string> events;
    int made = 0;
    int reuses = 0;
};

TEST_F(CollectionViewTest, OnlyTheVisibleCellsLiveAndScrolledOutCellsAreReused) {
    useTightGrid(3000);
    EXPECT_EQ(view->visibleCells().size(), 24u);
    EXPECT_EQ(made, 24);
    // 3000 items in rows of three make 1000 rows, and 1000 * 50 = 50000 of height.
    EXPECT_EQ(view->contentSize(), QSizeF(300, 50000));

    // Scroll the whole list in uneven steps: at most nine rows are ever on screen, every
    // shown cell is configured for its own item, and the cells are the pool's.
    for (double y = 0; y <= 50000 - 400; y += 37) {
        // At offset 37 the bounds run from 37 to 437 and touch rows 0 to 8, which is nine rows or
        // 27 cells. The last step lands on 1340 * 37 = 49580, where the bounds end at 49980 and
        // already reach row 999, so item 2999 is the last one shown.
        view->setContentOffset({0, y});
        const auto shown = view->indexPathsForVisibleItems();
        ASSERT_LE(shown.size(), 27u);
        for (const IndexPath& p : shown) {
            ASSERT_EQ(cell(p.item)->title->text(), titles[size_t(p.item)]);
            ASSERT_TRUE(cell(p.item)->isVisibleTo(view));
        }
    }
    // The first screen takes 24 cells and a ninth row three more; the limit leaves a little room
    // above that. The other items, close to 2976 of them, have to come from the pool.
    EXPECT_LE(made, 30) << "cells are reused, not made anew";
    EXPECT_GT(reuses, 2900) << "every reuse is prepared";
    int shownWidgets = 0;
    for (CollectionViewCell* c : allCells())
        shownWidgets += c->isVisibleTo(view) ? 1 : 0;
    EXPECT_EQ(shownWidgets, int(view->visibleCells().size())) << "pooled cells are hidden";
    EXPECT_EQ(view->indexPathsForVisibleItems().back(), (IndexPath{0, 2999}));
}

TEST_F(CollectionViewTest, ReusedCellsArePreparedBeforeTheirNextItem) {
    useTightGrid(60);
    // The data source sets only the title, so nothing but prepareForReuse can remove this text.
    cell(0)->picture->setAccessibleDescription("stale");
    view->setContentOffset({0, 600}); // rows 12 to 19: rows 0 to 7 went back to the pool
    EXPECT_EQ(view->cellForItem({0, 0}), nullptr);
    for (CollectionViewCell* c : view->visibleCells())
        EXPECT_TRUE(static_cast<TitleCell*>(c)->picture->accessibleDescription().isEmpty());
    // The old and new rows do not overlap, yet no cell is added. That works only if the cells
    // scrolled out return to the pool before the new rows ask for theirs; the other order would
    // have made 48.
    EXPECT_EQ(made, 24);
    EXPECT_EQ(reuses, 24);
}

// One arrangement for the flow layout and the frames it must give. Margins are written left, top,
// right, bottom. Line spacing separates rows in a vertical layout and columns in a horizontal one;
// interitem spacing separates the items within a row or column.
struct FlowCase {
    const char* name;
    ScrollDirection direction;
    QMarginsF contentInset;
    QSizeF bounds;
    std::vector<QSizeF> sizes;
    QMarginsF sectionInset;
    double lineSpacing, interitemSpacing;
    std::vector<QRect> shown; // in the collection view's coordinates
    QSizeF contentSize;
};

TEST_F(CollectionViewTest, TheFlowLayoutHonoursDelegateSizesInsetsAndSpacingsInBothDirections) {
    const FlowCase cases[] = {
        // The home grid: two columns of (width - insets - 10) / 2 inside a content inset.
        {"home grid",
         ScrollDirection::Vertical,
         {25, 10, 25, 10},
         {390, 400},
         std::vector<QSizeF>(3, QSizeF(165, 125)),
         {},
         10,
         10,
         {{25, 10, 165, 125}, {200, 10, 165, 125}, {25, 145, 165, 125}},
         {340, 260}},
        // Rows of mixed heights: a short item sits in the middle of its row.
        {"mixed rows",
         ScrollDirection::Vertical,
         {},
         {300, 400},
         {{100, 40}, {100, 80}, {150, 30}},
         {5, 8, 5, 12},
         6,
         4,
         {{5, 28, 100, 40}, {109, 8, 100, 80}, {5, 94, 150, 30}},
         {300, 136}},
        // A tool strip: one row of cards that scrolls sideways, inset 10 at the ends.
        {"tool strip",
         ScrollDirection::Horizontal,
         {},
         {300, 100},
         std::vector<QSizeF>(4, QSizeF(70, 93)),
         {10, 0, 10, 0},
         10,
         10,
         {{10, 0, 70, 93}, {90, 0, 70, 93}, {170, 0, 70, 93}, {250, 0, 70, 93}},
         {330, 100}},
        // Columns in a horizontal layout: items stack downwards until the height is used.
        {"columns",
         ScrollDirection::Horizontal,
         {4, 2, 4, 2},
         {200, 104},
         std::vector<QSizeF>(3, QSizeF(30, 45)),
         {},
         6,
         10,
         {{4, 2, 30, 45}, {4, 57, 30, 45}, {40, 2, 30, 45}},
         {66, 100}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The view keeps the item count it last read until reloadData, as a collection view
        // does; the new data and the hooks that index it go in together with a reload, before
        // anything below lays the view out again.
        setItems(int(c.sizes.size()));
        auto& d = view->delegate();
        d.sizeForItem = [&](IndexPath p) { return c.sizes[size_t(p.item)]; };
        d.insetForSection = [&](int) { return c.sectionInset; };
        d.minimumLineSpacing = [&](int) { return c.lineSpacing; };
        d.minimumInteritemSpacing = [&](int) { return c.interitemSpacing; };
        view->reloadData();
        view->resize(c.bounds.toSize());
        view->flowLayout()->setScrollDirection(c.direction);
        view->setContentInset(c.contentInset);
        view->reloadData();
        for (size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(shownAt(int(i)), c.shown[i]) << "item " << i;
        EXPECT_EQ(view->contentSize(), c.contentSize);
    }
}

TEST_F(CollectionViewTest, WithoutDelegateHooksTheFlowLayoutUsesItsOwnValuesPerSection) {
    setItems(2);
    view->dataSource().numberOfSections = [] { return 2; };
    view->flowLayout()->setItemSize({60, 30});
    view->flowLayout()->setSectionInset({0, 5, 0, 5});
    view->reloadData();
    ASSERT_EQ(view->numberOfSections(), 2);
    const auto frameOf = [&](IndexPath p) {
        return view->collectionViewLayout().layoutAttributesForItem(p)->frame;
    };
    // No spacing was set, so the default gap of 10 shows here: 60 + 10 = 70. Section 0 takes 5 +
    // 30 + 5 = 40, which puts the first item of section 1 at 40 + 5 = 45 and makes the content 80
    // high. Section 1 has only items 0 and 1, so asking for item 2 gives no attributes.
    EXPECT_EQ(frameOf({0, 1}), QRectF(70, 5, 60, 30));
    EXPECT_EQ(frameOf({1, 0}), QRectF(0, 45, 60, 30)) << "a section starts a new line";
    EXPECT_FALSE(view->collectionViewLayout().layoutAttributesForItem({1, 2}));
    EXPECT_EQ(view->contentSize(), QSizeF(300, 80));
}

// Two columns filled in turn, each growing by its own items' heights; computed once.
class TwoColumnLayout : public CollectionViewLayout {
public:
    explicit TwoColumnLayout(std::vector<double> heights) : heights_(std::move(heights)) {}
    void prepare() override {
        // Counted ahead of the early return, so a repeated prepare shows even when the cached
        // frames are kept.
        ++prepares;
        if (!cache_.empty()) return;
        const double w = collectionView()->width() / 2.0;
        double y[2] = {0, 0};
        for (int i = 0; i < collectionView()->numberOfItems(0); ++i) {
            // Even items go left and odd ones right, whatever the column heights are. With heights
            // 300, 50, 200, 300, 400 the left column holds items 0, 2 and 4 and ends at 900, the
            // right one holds 1 and 3 and ends at 350; the taller one gives the content height.
            const int column = i % 2;
            cache_.push_back({{0, i}, QRectF(column * w, y[column], w, heights_[size_t(i)])});
            y[column] += heights_[size_t(i)];
        }
        height_ = std::max(y[0], y[1]);
    }
    QSizeF collectionViewContentSize() const override {
        return {double(collectionView()->width()), height_};
    }
    std::vector<CollectionViewLayoutAttributes>
    layoutAttributesForElementsInRect(const QRectF& rect) const override {
        std::vector<CollectionViewLayoutAttributes> found;
        for (const auto& a : cache_)
            if (a.frame.intersects(rect)) found.push_back(a);
        return found;
    }
    int prepares = 0;

private:
    std::vector<double> heights_;
    std::vector<CollectionViewLayoutAttributes> cache_;
    double height_ = 0;
};

TEST_F(CollectionViewTest, ACustomLayoutObjectPlacesTheCells) {
    setItems(5);
    view->reloadData();
    auto layout = std::make_unique<TwoColumnLayout>(std::vector<double>{300, 50, 200, 300, 400});
    // The view takes ownership in the move below; this plain pointer stays valid as long as the
    // layout is installed.
    TwoColumnLayout* custom = layout.get();
    view->setCollectionViewLayout(std::move(layout));
    EXPECT_EQ(view->flowLayout(), nullptr);
    EXPECT_EQ(custom->collectionView(), view);
    EXPECT_EQ(shownAt(0), QRect(0, 0, 150, 300));
    EXPECT_EQ(shownAt(1), QRect(150, 0, 150, 50));
    EXPECT_EQ(shownAt(2), QRect(0, 300, 150, 200));
    EXPECT_EQ(shownAt(3), QRect(150, 50, 150, 300));
    EXPECT_EQ(view->cellForItem({0, 4}), nullptr) << "item 4 starts below the bounds";
    EXPECT_EQ(view->contentSize(), QSizeF(300, 900));

    // The furthest offset, 900 - 400. Item 2 ends at exactly 500 and item 3 at 350, which leaves
    // item 4 alone on screen.
    view->setContentOffset({0, 500});
    EXPECT_EQ(view->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 4}}));
    EXPECT_EQ(shownAt(4), QRect(0, 0, 150, 400));
    // The base class finds one item among all of them.
    EXPECT_EQ(custom->layoutAttributesForItem({0, 3})->frame, QRectF(150, 50, 150, 300));
    EXPECT_FALSE(custom->layoutAttributesForItem({0, 9}));
    const int before = custom->prepares;
    view->reloadData();
    EXPECT_EQ(custom->prepares, before + 1) << "a reload prepares the layout again";
}

TEST_F(CollectionViewTest, ClicksSelectAndDeselectWithCallbacksButCodeDoesNot) {
    setItems(6);
    view->reloadData();
    click(1);
    click(4);
    click(4); // a second tap on the selected item selects it again
    // When the selection moves, the old item's deselect is reported before the new item's select,
    // and a repeated click reports no deselect at all.
    EXPECT_EQ(events, (std::vector<std::string>{"select 1", "deselect 1", "select 4", "select 4"}));
    EXPECT_TRUE(cell(4)->isSelected());
    EXPECT_FALSE(cell(1)->isSelected());

    events.clear();
    view->selectItem({0, 2});
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 2}}));
    EXPECT_TRUE(cell(2)->isSelected());
    EXPECT_FALSE(cell(4)->isSelected());
    view->deselectItem({0, 2});
    EXPECT_FALSE(cell(2)->isSelected());
    EXPECT_TRUE(events.empty()) << "selection from code calls nobody";

    // Clicks now toggle single items and leave the others alone, so the second click on item 0
    // deselects it and item 3 remains. The selection is empty at this point, because item 2 was
    // deselected above.
    view->setAllowsMultipleSelection(true);
    click(0);
    click(3);
    click(0);
    EXPECT_EQ(events, (std::vector<std::string>{"select 0", "select 3", "deselect 0"}));
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 3}}));

    view->setAllowsSelection(false);
    // The log keeps its three entries: with selection switched off a click reports neither a
    // select nor a deselect.
    click(5);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(CollectionViewTest, ADragScrollsAndSelectsNothing) {
    useTightGrid(300);
    QWidget* start = cell(10);
    // The pointer goes from y 40 to y -60 in the cell's coordinates, 100 upwards, and the content
    // follows by the same 100. The press began on a cell, so without telling a drag from a tap the
    // release could have selected it.
    QTest::mousePress(start, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
    QTest::mouseMove(start, QPoint(50, 20));
    QTest::mouseMove(start, QPoint(50, -60));
    QTest::mouseRelease(start, Qt::LeftButton, Qt::NoModifier, QPoint(50, -60));
    EXPECT_EQ(view->contentOffset(), QPointF(0, 100));
    EXPECT_TRUE(events.empty());

    // The first drag past the top stops at the top.
    view->setContentOffset({0, 0});
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 100));
    // A pull of 200 downwards has nothing above to show; the offset stays at 0 and never turns
    // negative.
    QTest::mouseMove(view, QPoint(50, 300));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 300));
    EXPECT_EQ(view->contentOffset(), QPointF(0, 0));
}

TEST_F(CollectionViewTest, AOneFingerDragOnATouchScreenScrolls) {
    useTightGrid(300);
    // Created once and kept for the whole process, because the device is registered with the
    // platform layer and not owned by a test.
    static QPointingDevice* touchScreen = QTest::createTouchDevice();
    // Each statement sends one event: the temporary sequence commits its touch points when it is
    // destroyed at the end of the line.
    QTest::touchEvent(view, touchScreen).press(0, QPoint(50, 300));
    QTest::touchEvent(view, touchScreen).move(0, QPoint(50, 250));
    QTest::touchEvent(view, touchScreen).move(0, QPoint(50, 200));
    QTest::touchEvent(view, touchScreen).release(0, QPoint(50, 200));
    EXPECT_EQ(view->contentOffset(), QPointF(0, 100));
    EXPECT_TRUE(events.empty());
}

TEST_F(CollectionViewTest, TheWheelScrollsAndAStripTakesTheVerticalWheelSideways) {
    useTightGrid(300);
    // Builds an event with an angle only and no pixel distance, as a notched wheel does. In Qt an
    // angle of 120 is one notch, and a negative y turns towards the user, which moves the content
    // on. The result tells whether the view accepted the event or left it to an enclosing one.
    const auto wheel = [&](QPoint angle) {
        QWheelEvent event(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), angle,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel({0, -240}));
    // An angle of -240 is two notches, hence two line steps.
    EXPECT_EQ(view->contentOffset(), QPointF(0, 2 * ScrollView::lineStep));
    EXPECT_EQ(view->cellForItem({0, 3})->isVisibleTo(view), true);
    view->setContentOffset({0, 0});
    EXPECT_FALSE(wheel({0, 120})) << "at the top an enclosing view may take the wheel";

    // At 50 high the view holds one row of cells, so all the content lies to the right and the
    // vertical wheel has to move x.
    view->flowLayout()->setScrollDirection(ScrollDirection::Horizontal);
    view->resize(300, 50);
    EXPECT_TRUE(wheel({0, -120}));
    EXPECT_EQ(view->contentOffset(), QPointF(ScrollView::lineStep, 0));
}

TEST_F(CollectionViewTest, ArrowKeysMoveAFocusRingThatEnterOrSpaceChooseLikeATap) {
    useTightGrid(90);
    QApplication::setActiveWindow(window_.get());
    view->setFocus(Qt::TabFocusReason);
    auto* ring = view->findChild<FocusRing*>();
    ASSERT_NE(ring, nullptr) << "the list shows where the keyboard is as soon as it has focus";
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->geometry(), cell(0)->geometry());
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_TRUE(events.empty()) << "moving chooses nothing";
    EXPECT_EQ(view->keyboardItem(), (IndexPath{0, 5}));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(events, (std::vector<std::string>{"select 5"}));
    for (int row = 0; row < 10; ++row)
        QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->contentOffset(), QPointF(0, 200)) << "row 11 ends at the bottom edge";
    ASSERT_NE(cell(35), nullptr);
    EXPECT_EQ(ring->geometry(), cell(35)->geometry()) << "the ring follows into the scrolled rows";
    events.clear();
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(events, (std::vector<std::string>{"deselect 5", "select 35"}));
    EXPECT_TRUE(cell(35)->isSelected());
    QTest::keyClick(view, Qt::Key_Right); // item 35 is the last of its row
    EXPECT_EQ(view->keyboardItem(), (IndexPath{0, 35}));
    view->clearFocus();
    EXPECT_FALSE(ring->isVisible()) << "no ring without the focus";
}

TEST_F(CollectionViewTest, TheRingMovesToTheClickedItem) {
    useTightGrid(9);
    QApplication::setActiveWindow(window_.get());
    view->setFocus(Qt::TabFocusReason);
    auto* ring = view->findChild<FocusRing*>();
    ASSERT_NE(ring, nullptr);
    click(4);
    EXPECT_EQ(view->keyboardItem(), (IndexPath{0, 4}));
    EXPECT_EQ(ring->geometry(), cell(4)->geometry()) << "not the item the keyboard was on";
}

TEST_F(CollectionViewTest, TheKeyboardStartsAtTheSelectedItemAndTogglesAMultipleSelection) {
    useTightGrid(9);
    view->setAllowsMultipleSelection(true);
    view->selectItem({0, 4});
    view->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(view->keyboardItem(), (IndexPath{0, 4}));
    QTest::keyClick(view, Qt::Key_Space);
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Enter);
    EXPECT_EQ(events, (std::vector<std::string>{"deselect 4", "select 3"}));
    view->setAllowsSelection(false);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->keyboardItem(), (IndexPath{0, 3})) << "a list without selection only scrolls";
}

TEST_F(CollectionViewTest, ReloadDataReadsTheChangedDataAndClearsTheSelection) {
    setItems(5);
    view->reloadData();
    view->selectItem({0, 3});
    // From here until the reload the view still counts five items while the list holds two.
    setItems(2, "New ");
    EXPECT_EQ(view->numberOfItems(0), 5) << "counts are read at a reload";
    view->reloadData();
    EXPECT_EQ(view->numberOfItems(0), 2);
    ASSERT_EQ(view->visibleCells().size(), 2u);
    EXPECT_EQ(cell(0)->title->text(), "New 0");
    EXPECT_EQ(cell(1)->title->text(), "New 1");
    EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
    EXPECT_EQ(made, 5) << "the cells of the old items are reused";

    view->selectItem({0, 1});
    titles[1] = "Renamed";
    // Reloading single items fetches their cells again and leaves the counts alone, which is why
    // the selection can survive here but not a full reload.
    view->reloadItems({{0, 1}});
    EXPECT_EQ(cell(1)->title->text(), "Renamed");
    EXPECT_TRUE(cell(1)->isSelected()) << "a reloaded item keeps its selection";
}

TEST_F(CollectionViewTest, ScrollToItemPutsTheItemWhereAsked) {
    useTightGrid(300);
    view->setContentInset({0, 10, 0, 10});
    // The insets are left free at both ends: Start gives 500 - 10 = 490, End gives 550 + 10 - 400
    // = 160, and Center puts the row's middle, 525, at the middle of the bounds, 525 - 200 = 325.
    view->scrollToItem({0, 30}, ScrollPosition::Start, false); // row 10 at y 500
    EXPECT_EQ(view->contentOffset(), QPointF(0, 490));
    view->scrollToItem({0, 30}, ScrollPosition::Center, false);
    EXPECT_EQ(view->contentOffset(), QPointF(0, 325));
    view->scrollToItem({0, 30}, ScrollPosition::End, false);
    EXPECT_EQ(view->contentOffset(), QPointF(0, 160));
    // Start alone would ask for 4950 - 10 = 4940, past the last possible offset of 4610. The
    // scroll is animated, so settle has to let it finish before the offset is read.
    view->scrollToItem({0, 299}, ScrollPosition::Start, true);
    settle();
    EXPECT_EQ(view->contentOffset(), QPointF(0, 5000 + 10 - 400)) << "clamped to the end";
    EXPECT_NE(view->cellForItem({0, 299}), nullptr);
}

TEST_F(CollectionViewTest, VisibleCellsAreNamedDescribedAndPlacedForAccessibility) {
    setItems(4);
    titles[2].clear(); // a cell without a title is named after its picture
    // This hook runs after the data source has filled the cell, so the accessible name must be
    // worked out later still, or item 2 would have none.
    view->delegate().willDisplay = [](CollectionViewCell& c, IndexPath p) {
        if (p.item == 2)
            static_cast<TitleCell&>(c).picture->setAccessibleDescription("Alpine lake");
    };
    // Moves the view off the window's origin, so that mixing up local and global coordinates would
    // change the results below.
    view->move(20, 30);
    view->reloadData();
    EXPECT_EQ(cell(1)->accessibleName(), "Item 1");
    EXPECT_EQ(cell(1)->accessibleDescription(), "TitleCell 1");
    EXPECT_EQ(cell(2)->accessibleName(), "Alpine lake");

    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(cell(3));
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->text(QAccessible::Name), "Item 3");
    EXPECT_EQ(a11y->text(QAccessible::Description), "TitleCell 3");
    EXPECT_EQ(a11y->rect(), QRect(cell(3)->mapToGlobal(QPoint(0, 0)), cell(3)->size()));
    EXPECT_FALSE(a11y->state().invisible);

    // Clicking where the bus says a cell is selects it, as a tap would.
    const QPoint centre = a11y->rect().center();
    // The widget found may be the label or picture inside the cell, so the point is mapped into
    // that widget, and the click still has to reach the cell.
    QWidget* under = QApplication::widgetAt(centre);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(centre));
    EXPECT_EQ(events, (std::vector<std::string>{"select 3"}));
}

TEST_F(CollectionViewTest, AMissingCellOrRegistrationIsNamedOnceAndTheGridGoesOn) {
    setItems(3);
    // Item 0 gets no cell at all, and items 1 and 2 ask for an identifier nobody registered. The
    // view must fill all three places itself.
    view->dataSource().cellForItem = [](CollectionView& v, IndexPath p) -> CollectionViewCell* {
        if (p.item == 0) return nullptr;
        return v.dequeueReusableCell("Nowhere", p);
    };
    view->reloadData();
    EXPECT_EQ(view->visibleCells().size(), 3u);
    // Items 1 and 2 and this second reload repeat the same two mistakes, yet each message may
    // appear only once. The view's object name, "grid", is what identifies it in the text.
    view->reloadData();
    EXPECT_EQ(consoleLines(),
              (std::vector<std::string>{
                  "The data source of grid gave no cell for item 0 of section 0",
                  "No cell is registered for the reuse identifier \"Nowhere\" in grid"}));
}

// Points the resources at a folder of the test's own for the life of the object.
class ResourcesIn {
public:
    explicit ResourcesIn(const std::filesystem::path& dir)
        : previous_(Bundle::main().resourceDirectory()) {
        Bundle::main().setResourceDirectory(dir);
    }
    ~ResourcesIn() { Bundle::main().setResourceDirectory(previous_); }

private:
    std::filesystem::path previous_;
};

TEST_F(CollectionViewTest, CellsFromAnInterfaceFileFillTheCellAndAMissingFileGivesBlankCells) {
    TempDir resources;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before anything loads it. The label's anchors are a plain string property in the same clause
    // syntax that AnchorLayout reads.
    std::ofstream(resources / "ProfileCell.ui") << R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>ProfileCell</class>
 <widget class="QWidget" name="view">
  <widget class="Label" name="profileLbl">
   <property name="anchors" stdset="0"><string>left=10; right=10; top=0; height=20</string></property>
  </widget>
 </widget></ui>)";
    // Declared after the temporary folder and therefore destroyed first, so the resources no
    // longer point there when that folder object goes.
    ResourcesIn folder(resources.path());
    setItems(3);
    view->registerCellInterface("ColorProfileCell", "ProfileCell");
    view->registerCellInterface("Broken", "NoSuchCell");
    view->dataSource().cellForItem = [this](CollectionView& v, IndexPath p) {
        CollectionViewCell* c =
            v.dequeueReusableCell(p.item < 2 ? "ColorProfileCell" : "Broken", p);
        // The broken cell has no such label, so the lookup may give null. In the others the search
        // goes down through the content view to find it.
        if (auto* label = c->findChild<Label*>("profileLbl"))
            label->setText(titles[size_t(p.item)]);
        return c;
    };
    view->flowLayout()->setItemSize({300, 60});
    view->reloadData();

    CollectionViewCell* first = view->cellForItem({0, 0});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->contentView(), nullptr);
    EXPECT_EQ(first->contentView()->geometry(), QRect(0, 0, 300, 60));
    // The content view fills the 300 x 60 cell, and the label's anchors are worked out within it:
    // x is 10 and the width 300 - 10 - 10 = 280. The layout must therefore have run by the time
    // the reload returns.
    EXPECT_EQ(first->findChild<Label*>("profileLbl")->geometry(), QRect(10, 0, 280, 20));
    EXPECT_EQ(first->accessibleName(), "Item 0");
    EXPECT_EQ(view->cellForItem({0, 1})->accessibleDescription(), "ColorProfileCell 1");
    ASSERT_NE(view->cellForItem({0, 2}), nullptr) << "the broken cell is blank, not missing";
    EXPECT_TRUE(consoleHas("Could not find interface file NoSuchCell.ui"));
}

TEST_F(CollectionViewTest, AReloadFromInsideACallbackLeavesNoStaleCell) {
    setItems(3);
    bool reloaded = false;
    view->delegate().willDisplay = [&](CollectionViewCell&, IndexPath p) {
        // The inner reload displays item 1 again, so the flag is set first to keep the hook from
        // calling itself without end.
        if (p.item == 1 && !reloaded) {
            reloaded = true;
            // The list shrinks to two while the outer reload is still going through three items.
            // If the outer pass went on afterwards, it would ask for titles[2], which no longer
            // exists.
            titles = {"A", "B"};
            view->reloadData();
        }
    };
    view->reloadData();
    ASSERT_EQ(view->visibleCells().size(), 2u);
    EXPECT_EQ(cell(0)->title->text(), "A");
    EXPECT_EQ(cell(1)->title->text(), "B");
    int shown = 0;
    // Looks at the widgets themselves and not at the view's own list, so a cell left visible by
    // the interrupted pass would be counted.
    for (CollectionViewCell* c : allCells())
        shown += c->isVisibleTo(view) ? 1 : 0;
    EXPECT_EQ(shown, 2);
}

} // namespace
} // namespace duet::test
