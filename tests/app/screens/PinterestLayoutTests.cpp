/*
 * Checks the frames that the two-column layout computes for a 320-point-wide grid. layOut() builds
 * a grid, gives it a layout with an optional height delegate and returns that layout once
 * prepared; the tests then read its cache. Each column is 160 points wide and each cell keeps 6
 * points free on every side, which leaves cells 148 wide.
 */
#include "UiFixture.h"
#include "app/screens/PinterestLayout.h"
#include "platform/ui/CollectionView.h"

namespace duet::test {
namespace {

class Heights : public app::PinterestLayoutDelegate {
public:
    // Needs one height per item, as the lookup below is not range-checked.
    explicit Heights(std::vector<double> h) : heights(std::move(h)) {}
    double heightForPhotoAtIndexPath(CollectionView&, IndexPath path) override {
        return heights[std::size_t(path.item)];
    }
    std::vector<double> heights;
};

class PinterestLayoutTest : public UiTest {
protected:
    // A collection view 320 points wide with no insets and `count` items.
    app::PinterestLayout& layOut(int count,
                                 std::shared_ptr<app::PinterestLayoutDelegate> delegate) {
        grid = new CollectionView(window_->content());
        grid->setGeometry(0, 0, 320, 600);
        grid->dataSource().numberOfItems = [count](int) { return count; };
        grid->dataSource().cellForItem = [](CollectionView& view, IndexPath path) {
            return view.dequeueReusableCell("Cell", path);
        };
        grid->registerCell<CollectionViewCell>("Cell");
        auto layout = std::make_unique<app::PinterestLayout>();
        layout->delegate = delegate;
        // Taken before the move: ownership passes to the grid, but the layout stays at the same
        // address, so the reference holds as long as the grid keeps it.
        auto& kept = *layout;
        grid->setCollectionViewLayout(std::move(layout));
        grid->reloadData();
        window_->show();
        settle();
        kept.prepare();
        return kept;
    }
    CollectionView* grid = nullptr;
};

TEST_F(PinterestLayoutTest, ColumnsFillInTurnEachGrowingByItsOwnCells) {
    auto heights = std::make_shared<Heights>(std::vector<double>{100, 50, 80});
    auto& layout = layOut(3, heights);
    ASSERT_EQ(layout.cache().size(), 3u);
    EXPECT_EQ(layout.cache()[0].frame, QRectF(6, 6, 148, 100));
    EXPECT_EQ(layout.cache()[1].frame, QRectF(166, 6, 148, 50));
    // Item 2 returns to the first column although the second is shorter. The first cell takes 100
    // + 12 = 112 points, so this one starts at 112 + 6 = 118.
    EXPECT_EQ(layout.cache()[2].frame, QRectF(6, 118, 148, 80));
    // The taller column decides: 112 + 80 + 12 = 204, against 62 for the other.
    EXPECT_EQ(layout.collectionViewContentSize(), QSizeF(320, 204));
    // The band from 110 to 120 misses the first two cells, which end at 106 and 56, and meets the
    // third at 118.
    EXPECT_EQ(layout.layoutAttributesForElementsInRect({0, 110, 320, 10}).size(), 1u);
    EXPECT_FALSE(layout.layoutAttributesForItem({0, 3})) << "beyond the cache: nothing";

    heights->heights = {10, 10, 10};
    layout.prepare();
    EXPECT_EQ(layout.cache()[0].frame.height(), 100) << "computed once and kept";
}

TEST_F(PinterestLayoutTest, WithoutADelegateEveryCellIs180HighAndWithoutItemsNothingIsLaidOut) {
    auto& layout = layOut(4, nullptr);
    ASSERT_EQ(layout.cache().size(), 4u);
    // Each cell takes 180 + 12 = 192 points, so the second row starts at 198 and the content ends
    // at 384.
    EXPECT_EQ(layout.cache()[3].frame, QRectF(166, 198, 148, 180));
    EXPECT_EQ(layout.contentHeight(), 384);
    auto& empty = layOut(0, nullptr);
    EXPECT_TRUE(empty.cache().empty());
    EXPECT_EQ(empty.contentHeight(), 0);
}

} // namespace
} // namespace duet::test
